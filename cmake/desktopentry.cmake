# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time: writes the menu entry with Exec and TryExec naming
# VELLICOR_PROGRAM (the program's absolute path after install) and adds it to
# the install manifest. Set by the caller: VELLICOR_DESKTOP_SOURCE, VELLICOR_PROGRAM.

if(VELLICOR_PROGRAM MATCHES "\n")
    message(FATAL_ERROR "Vellicor: a menu entry cannot name a path with a line break: ${VELLICOR_PROGRAM}")
endif()

# Exec is a command line: % doubles, and a path with a reserved character is
# quoted, with \ " $ ` escaped inside the quotes; the value as a whole then
# escapes its backslashes once more, as every desktop-entry string does.
string(REPLACE "%" "%%" _exec "${VELLICOR_PROGRAM}")
if(_exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" _exec "${_exec}")
    string(REPLACE "\"" "\\\"" _exec "${_exec}")
    string(REPLACE "$" "\\$" _exec "${_exec}")
    string(REPLACE "`" "\\`" _exec "${_exec}")
    string(REPLACE "\\" "\\\\" _exec "${_exec}")
    set(_exec "\"${_exec}\"")
endif()
string(REPLACE "\\" "\\\\" _tryexec "${VELLICOR_PROGRAM}")

file(READ "${VELLICOR_DESKTOP_SOURCE}" _entry)
string(FIND "${_entry}" "\nExec=" _at)
if(_at LESS 0)
    message(FATAL_ERROR "Vellicor: no Exec line in ${VELLICOR_DESKTOP_SOURCE}")
endif()
string(SUBSTRING "${_entry}" 0 ${_at} _head)
math(EXPR _at "${_at} + 1")
string(SUBSTRING "${_entry}" ${_at} -1 _tail)
string(FIND "${_tail}" "\n" _eol)
string(SUBSTRING "${_tail}" ${_eol} -1 _tail)
set(_entry "${_head}\nExec=${_exec}\nTryExec=${_tryexec}${_tail}")

get_filename_component(_name "${VELLICOR_DESKTOP_SOURCE}" NAME)
set(_dest "${CMAKE_INSTALL_PREFIX}/share/applications/${_name}")
message(STATUS "Installing: $ENV{DESTDIR}${_dest}")
file(WRITE "$ENV{DESTDIR}${_dest}" "${_entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_dest}")
