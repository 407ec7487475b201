# The portable folder build-windows/Quorvia (runs from wherever it is copied) and its zip.
find_program(QUORVIA_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(QUORVIA_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)

# The mingw runtime DLLs that the compiler links against.
set(quorvia_runtime_dirs)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "The mingw runtime ${dll} was not found (${CMAKE_CXX_COMPILER} -print-file-name)")
    endif()
    get_filename_component(dll_dir ${dll_path} DIRECTORY)
    get_filename_component(dll_dir ${dll_dir} REALPATH)
    list(APPEND quorvia_runtime_dirs ${dll_dir})
endforeach()
list(REMOVE_DUPLICATES quorvia_runtime_dirs)

set(QUORVIA_WINDOWS_FOLDER ${CMAKE_BINARY_DIR}/Quorvia)
set(QUORVIA_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/quorvia-${PROJECT_VERSION}-windows-x64.zip)
set(quorvia_qt_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
file(GLOB_RECURSE quorvia_resource_files CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/ui/themes/* ${CMAKE_SOURCE_DIR}/data/shortcuts/*)
set(quorvia_folder_stamp ${CMAKE_BINARY_DIR}/windows/folder.stamp)
add_custom_command(OUTPUT ${quorvia_folder_stamp}
    COMMAND ${CMAKE_COMMAND}
            "-DFOLDER=${QUORVIA_WINDOWS_FOLDER}"
            "-DEXECUTABLES=$<TARGET_FILE:quorvia>$<SEMICOLON>$<TARGET_FILE:quorvia-shortcuts>"
            "-DQT_PREFIX=${QUORVIA_WINDOWS_QT_PREFIX}"
            "-DPLUGINS=${quorvia_qt_plugins}"
            "-DDLL_DIRS=${QUORVIA_WINDOWS_QT_PREFIX}/bin;${quorvia_runtime_dirs}"
            "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
            "-DSTRIP=${QUORVIA_MINGW_STRIP}" "-DOBJDUMP=${QUORVIA_MINGW_OBJDUMP}"
            -P ${CMAKE_CURRENT_LIST_DIR}/windows_deploy_folder.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${quorvia_folder_stamp}
    DEPENDS quorvia quorvia-shortcuts ${CMAKE_CURRENT_LIST_DIR}/windows_deploy_folder.cmake
            ${quorvia_resource_files} ${CMAKE_SOURCE_DIR}/packaging/copyright
            ${CMAKE_SOURCE_DIR}/packaging/windows/licences.txt ${CMAKE_SOURCE_DIR}/packaging/windows/LISEZMOI.txt
    COMMENT "Laying out the portable Windows folder ${QUORVIA_WINDOWS_FOLDER}"
    VERBATIM)
# The zip holds the folder itself, so it unpacks into one folder Quorvia.
add_custom_command(OUTPUT ${QUORVIA_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${QUORVIA_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${QUORVIA_WINDOWS_ZIP} --format=zip Quorvia
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${quorvia_folder_stamp}
    COMMENT "Packing ${QUORVIA_WINDOWS_ZIP}"
    VERBATIM)
add_custom_target(quorvia_windows_zip ALL DEPENDS ${QUORVIA_WINDOWS_ZIP})
