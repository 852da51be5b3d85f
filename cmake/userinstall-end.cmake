# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, after the per-user layout has been copied: writes the
# manifest (every file relative to the prefix with its SHA-256, every link
# with its target, every folder this install made) and puts back the data
# files userinstall-begin.cmake set aside. Their manifest lines carry the
# shipped checksum, so that uninstalling knows them as changed and keeps them.

set(_vellicor_entries "")
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    cmake_path(SET path NORMALIZE "${path}")
    string(FIND "${path}" "${_vellicor_prefix}/" _at)
    if(_at EQUAL 0)
        string(LENGTH "${_vellicor_prefix}/" _length)
        string(SUBSTRING "${path}" ${_length} -1 _rel)
        list(APPEND _vellicor_entries "${_rel}")
    endif()
endforeach()
list(REMOVE_DUPLICATES _vellicor_entries)
list(SORT _vellicor_entries)

set(_text "# Vellicor: what `cmake --install` put into ${CMAKE_INSTALL_PREFIX}.\n")
string(APPEND _text "# Read by scripts/uninstall.sh. Lines: KIND<TAB>SHA-256 or link target<TAB>path.\n")
foreach(rel IN LISTS _vellicor_entries)
    set(_path "${_vellicor_root}/${rel}")
    if(IS_SYMLINK "${_path}")
        file(READ_SYMLINK "${_path}" _target)
        string(APPEND _text "link\t${_target}\t${rel}\n")
    elseif(EXISTS "${_path}" AND NOT IS_DIRECTORY "${_path}")
        file(SHA256 "${_path}" _sum)
        string(APPEND _text "file\t${_sum}\t${rel}\n")
    endif()
endforeach()
# What an earlier version installed and this one no longer ships stays listed,
# so that uninstalling still knows it.
foreach(line IN LISTS _vellicor_old_lines)
    string(REGEX REPLACE "^[^\t]+\t[^\t]+\t" "" _rel "${line}")
    set(_path "${_vellicor_root}/${_rel}")
    list(FIND _vellicor_entries "${_rel}" _at) # install scripts run without policies: no IN_LIST
    if(_at EQUAL -1 AND (EXISTS "${_path}" OR IS_SYMLINK "${_path}"))
        string(APPEND _text "${line}\n")
    endif()
endforeach()
list(REMOVE_DUPLICATES _vellicor_new_dirs)
foreach(dir IN LISTS _vellicor_new_dirs)
    if(dir STREQUAL "." OR IS_DIRECTORY "${_vellicor_root}/${dir}")
        string(APPEND _text "dir\t-\t${dir}\n")
    endif()
endforeach()
file(WRITE "${_vellicor_manifest}" "${_text}")
message(STATUS "Installing: ${_vellicor_manifest}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_vellicor_prefix}/${VELLICOR_USER_DIR}/.install-manifest")

foreach(rel IN LISTS _vellicor_kept)
    # A linked folder comes back in place of the one just installed.
    if(IS_DIRECTORY "${_vellicor_home}/${rel}" AND NOT IS_SYMLINK "${_vellicor_home}/${rel}")
        file(REMOVE_RECURSE "${_vellicor_home}/${rel}")
    endif()
    file(RENAME "${_vellicor_home}/${rel}.vellicor-own" "${_vellicor_home}/${rel}")
    message(STATUS "Kept your own: ${_vellicor_home}/${rel} (the shipped version was not installed)")
endforeach()
