# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, before the per-user layout is copied. It notes which
# folders exist already (uninstalling removes only the ones this install made)
# and puts aside the data files the person has changed since an earlier
# install, so that installing again does not overwrite their phrase base. (An
# install that stops half-way leaves such a file as NAME.vellicor-own.)
# Set by the caller: VELLICOR_USER_DIR, VELLICOR_USER_DIRS, VELLICOR_DATA_DIR.

if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
    message(FATAL_ERROR "Vellicor: the install prefix must be an absolute path: ${CMAKE_INSTALL_PREFIX}")
endif()
# CMake's lists split at ";": such a prefix would install but leave the
# manifest empty, so that uninstalling could not find what it installed.
if("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES ";")
    message(FATAL_ERROR "Vellicor: the install prefix may not contain \";\": ${CMAKE_INSTALL_PREFIX}")
endif()
cmake_path(SET _vellicor_root NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/")
string(REGEX REPLACE "(.)/$" "\\1" _vellicor_root "${_vellicor_root}")
# CMake's list of installed files names them under the prefix, without DESTDIR.
cmake_path(SET _vellicor_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
string(REGEX REPLACE "(.)/$" "\\1" _vellicor_prefix "${_vellicor_prefix}")
set(_vellicor_home "${_vellicor_root}/${VELLICOR_USER_DIR}")
set(_vellicor_manifest "${_vellicor_home}/.install-manifest")

# What an earlier install recorded: the folders it made, and each file's checksum.
set(_vellicor_new_dirs "")
set(_vellicor_old_lines "")
if(EXISTS "${_vellicor_manifest}")
    file(STRINGS "${_vellicor_manifest}" _vellicor_lines)
    foreach(line IN LISTS _vellicor_lines)
        if(line MATCHES "^dir\t[^\t]*\t(.*)$")
            list(APPEND _vellicor_new_dirs "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^(file|link)\t([^\t]+)\t(.*)$")
            list(APPEND _vellicor_old_lines "${line}")
            set("_vellicor_old_sum/${CMAKE_MATCH_3}" "${CMAKE_MATCH_2}")
        endif()
    endforeach()
endif()

foreach(dir IN LISTS VELLICOR_USER_DIRS)
    if(dir STREQUAL ".")
        set(_path "${_vellicor_root}")
    else()
        set(_path "${_vellicor_root}/${dir}")
    endif()
    if(NOT IS_DIRECTORY "${_path}")
        list(APPEND _vellicor_new_dirs "${dir}")
    endif()
endforeach()

# A data file differing both from what is about to be installed and from what
# was installed last time is the person's own: it stays. So does a phrase file
# the person turned into a link: installing would replace the link.
set(_vellicor_kept "")
# A data folder turned into a link (the person's base under version control)
# is set aside whole: nothing is installed through it.
file(GLOB _vellicor_data_dirs LIST_DIRECTORIES true RELATIVE "${VELLICOR_DATA_DIR}" "${VELLICOR_DATA_DIR}/*")
foreach(rel IN LISTS _vellicor_data_dirs)
    if(IS_DIRECTORY "${VELLICOR_DATA_DIR}/${rel}" AND IS_SYMLINK "${_vellicor_home}/${rel}")
        file(RENAME "${_vellicor_home}/${rel}" "${_vellicor_home}/${rel}.vellicor-own")
        list(APPEND _vellicor_kept "${rel}")
    endif()
endforeach()
file(GLOB_RECURSE _vellicor_data RELATIVE "${VELLICOR_DATA_DIR}" "${VELLICOR_DATA_DIR}/*")
foreach(rel IN LISTS _vellicor_data)
    set(_dest "${_vellicor_home}/${rel}")
    if(IS_SYMLINK "${_dest}")
        file(RENAME "${_dest}" "${_dest}.vellicor-own")
        list(APPEND _vellicor_kept "${rel}")
        continue()
    endif()
    if(NOT EXISTS "${_dest}" OR IS_DIRECTORY "${_dest}")
        continue()
    endif()
    file(SHA256 "${_dest}" _now)
    file(SHA256 "${VELLICOR_DATA_DIR}/${rel}" _shipped)
    set(_before "${_vellicor_old_sum/${VELLICOR_USER_DIR}/${rel}}")
    if(NOT _now STREQUAL _shipped AND NOT _now STREQUAL _before)
        file(RENAME "${_dest}" "${_dest}.vellicor-own")
        list(APPEND _vellicor_kept "${rel}")
    endif()
endforeach()
