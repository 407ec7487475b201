# The per-user installer quorvia-<version>-setup.exe, made with NSIS from the portable folder.
find_program(QUORVIA_MAKENSIS makensis REQUIRED)

set(QUORVIA_WINDOWS_INSTALLER ${CMAKE_BINARY_DIR}/quorvia-${PROJECT_VERSION}-setup.exe)
set(quorvia_uninstall_list ${CMAKE_BINARY_DIR}/windows/uninstall_files.nsh)
set(quorvia_nsi ${CMAKE_SOURCE_DIR}/packaging/windows/quorvia.nsi)
add_custom_command(OUTPUT ${QUORVIA_WINDOWS_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${QUORVIA_WINDOWS_FOLDER} -DOUT=${quorvia_uninstall_list}
            -P ${CMAKE_CURRENT_LIST_DIR}/windows_uninstall_list.cmake
    # -WX: a warning of makensis fails the build.
    COMMAND ${QUORVIA_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION} -DFOLDER=${QUORVIA_WINDOWS_FOLDER} -DICON=${QUORVIA_WINDOWS_ICON}
            -DWIZARD_PICTURE=${QUORVIA_WINDOWS_WIZARD_PICTURE} -DHEADER_PICTURE=${QUORVIA_WINDOWS_HEADER_PICTURE}
            -DOUTFILE=${QUORVIA_WINDOWS_INSTALLER} -DUNINSTALL_LIST=${quorvia_uninstall_list}
            ${quorvia_nsi}
    DEPENDS ${quorvia_folder_stamp} ${quorvia_nsi} ${QUORVIA_WINDOWS_ICON} ${QUORVIA_WINDOWS_WIZARD_PICTURE}
            ${QUORVIA_WINDOWS_HEADER_PICTURE}
            ${CMAKE_CURRENT_LIST_DIR}/windows_uninstall_list.cmake
    COMMENT "Making the installer ${QUORVIA_WINDOWS_INSTALLER}"
    VERBATIM)
add_custom_target(quorvia_windows_installer ALL DEPENDS ${QUORVIA_WINDOWS_INSTALLER})
