# SPDX-License-Identifier: GPL-3.0-or-later
# Two layouts from one build.
#
# `cmake --install build --prefix DIR` (component "user", the default) installs
# for one person: DIR/lib/vellicor/ is the program's own folder (both programs
# with their phrase base beside them, where they read it and where poems are
# saved), DIR/bin/ links to the programs, and DIR/share/ holds the menu entry
# (naming the program by its absolute path), icons, AppStream data, man pages,
# bash completion and the licence. DIR/lib/vellicor/.install-manifest records
# every file with its checksum, so that scripts/uninstall.sh removes exactly
# what was installed and keeps what the person changed or saved.
#
# The portable folder (component "portable", installed only when asked for,
# and what cpack packs) has everything at the top, runs wherever it is put, and
# its menu entry starts `vellicor` from PATH.

set(VELLICOR_USER_DIR lib/vellicor)
# Without --prefix, too, the install is for the person building, never into a
# folder only root may write.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()

# The facts the man pages and the completion repeat, read from their one home.
file(READ ${PROJECT_SOURCE_DIR}/core/layout.h _vellicor_layout)
foreach(fact TemplatesFile PhraseFolder RatingsFile)
    string(REGEX MATCH "k${fact}\\(\"([^\"]+)\"\\)" _match "${_vellicor_layout}")
    set(VELLICOR_${fact} "${CMAKE_MATCH_1}")
endforeach()
foreach(fact TemplateCount AskEvery)
    string(REGEX MATCH "k${fact} = ([0-9]+);" _match "${_vellicor_layout}")
    set(VELLICOR_${fact} "${CMAKE_MATCH_1}")
endforeach()
foreach(fact TemplatesFile PhraseFolder RatingsFile TemplateCount AskEvery)
    if(VELLICOR_${fact} STREQUAL "")
        message(FATAL_ERROR "core/layout.h no longer states k${fact} as cmake/install.cmake reads it")
    endif()
endforeach()

set(_vellicor_icons_dir ${PROJECT_SOURCE_DIR}/desktop/icons)
file(GLOB _vellicor_icons ${_vellicor_icons_dir}/*.png)
set(_vellicor_desktop ${PROJECT_SOURCE_DIR}/desktop/org.vellicor.Vellicor.desktop)
set(_vellicor_metainfo ${PROJECT_SOURCE_DIR}/desktop/org.vellicor.Vellicor.metainfo.xml)

# --- For one person ----------------------------------------------------------

# Every folder the install may create, so that uninstalling removes the ones
# this install created (and only once they are empty).
set(_vellicor_user_dirs . bin lib ${VELLICOR_USER_DIR} ${VELLICOR_USER_DIR}/${VELLICOR_PhraseFolder}
    share share/applications share/metainfo share/icons share/icons/hicolor
    share/man share/man/man1 share/bash-completion share/bash-completion/completions
    share/doc share/doc/vellicor share/vellicor)
foreach(icon ${_vellicor_icons})
    get_filename_component(size ${icon} NAME_WE)
    list(APPEND _vellicor_user_dirs share/icons/hicolor/${size}x${size}
         share/icons/hicolor/${size}x${size}/apps)
endforeach()

install(CODE "
    set(VELLICOR_USER_DIR \"${VELLICOR_USER_DIR}\")
    set(VELLICOR_USER_DIRS \"${_vellicor_user_dirs}\")
    set(VELLICOR_DATA_DIR \"${PROJECT_SOURCE_DIR}/data\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/userinstall-begin.cmake\")"
    COMPONENT user)

# Man pages and completion (their install rules run here, after the folders
# have been looked at).
add_subdirectory(docs/man)
add_subdirectory(completion)

install(TARGETS vellicor-cli RUNTIME DESTINATION ${VELLICOR_USER_DIR} COMPONENT user)
install(FILES data/Templates.txt DESTINATION ${VELLICOR_USER_DIR} COMPONENT user)
install(FILES data/Spelling.txt DESTINATION ${VELLICOR_USER_DIR} COMPONENT user OPTIONAL)
install(DIRECTORY data/DBFiles DESTINATION ${VELLICOR_USER_DIR} COMPONENT user)

# Relative links, so that a DESTDIR tree or a moved prefix still points home.
set(_vellicor_links ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${_vellicor_links})
set(_vellicor_programs vellicor-cli)
if(TARGET vellicor)
    list(APPEND _vellicor_programs vellicor)
endif()
foreach(program ${_vellicor_programs})
    file(CREATE_LINK ../${VELLICOR_USER_DIR}/${program} ${_vellicor_links}/${program} SYMBOLIC)
    install(FILES ${_vellicor_links}/${program} DESTINATION bin COMPONENT user)
endforeach()

if(TARGET vellicor)
    install(TARGETS vellicor RUNTIME DESTINATION ${VELLICOR_USER_DIR} COMPONENT user)
    # The entry names the program by where it was installed (the prefix, not
    # the DESTDIR staging path), so the menu starts it without PATH.
    install(CODE "
        set(VELLICOR_DESKTOP_SOURCE \"${_vellicor_desktop}\")
        set(VELLICOR_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${VELLICOR_USER_DIR}/vellicor\")
        include(\"${CMAKE_CURRENT_LIST_DIR}/desktopentry.cmake\")"
        COMPONENT user)
    install(FILES ${_vellicor_metainfo} DESTINATION share/metainfo COMPONENT user)
    foreach(icon ${_vellicor_icons})
        get_filename_component(size ${icon} NAME_WE)
        install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps
                RENAME org.vellicor.Vellicor.png COMPONENT user)
    endforeach()
endif()
install(FILES LICENSE DESTINATION share/doc/vellicor COMPONENT user)
# A copy of the remover that outlives the source tree.
install(PROGRAMS scripts/uninstall.sh DESTINATION share/vellicor COMPONENT user)

# What scripts/install.sh builds: the installed programs and pages, not the tests.
add_custom_target(vellicor_installed)
add_dependencies(vellicor_installed ${_vellicor_programs} vellicor_man vellicor_data)

# Last: the manifest sees every file installed before it.
install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/userinstall-end.cmake\")" COMPONENT user)

# --- The portable folder -----------------------------------------------------

install(TARGETS vellicor-cli RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
if(TARGET vellicor)
    install(TARGETS vellicor RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endif()
install(FILES data/Templates.txt LICENSE DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES data/Spelling.txt DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL OPTIONAL)
install(DIRECTORY data/DBFiles DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${_vellicor_desktop} DESTINATION share/applications
        COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${_vellicor_metainfo} DESTINATION share/metainfo COMPONENT portable EXCLUDE_FROM_ALL)
foreach(icon ${_vellicor_icons})
    get_filename_component(size ${icon} NAME_WE)
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME org.vellicor.Vellicor.png COMPONENT portable EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_PACKAGE_NAME vellicor)
set(CPACK_PACKAGE_VENDOR "Vellicor")
set(CPACK_GENERATOR TGZ)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME vellicor-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The archive holds the portable folder only.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};portable;/")
include(CPack)
