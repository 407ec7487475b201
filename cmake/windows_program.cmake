# The program for Windows: a window-subsystem executable with its icon and version, the portable folder
# (executables, the Qt DLLs and plugins it loads, the mingw runtime, ui/themes, data/shortcuts), its zip and
# the per-user installer, and the tests of the whole program under Wine. scripts/build-windows.sh
# configures it (against the Qt of scripts/build-qt-windows.sh).
set(QUORVIA_WINDOWS_QT_PREFIX "" CACHE PATH "The Qt for Windows this tree is built against")
if(NOT QUORVIA_WINDOWS_QT_PREFIX)
    get_filename_component(QUORVIA_WINDOWS_QT_PREFIX ${Qt6_DIR}/../../.. ABSOLUTE)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows_folder.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows_installer.cmake)
if(QUORVIA_BUILD_TESTS)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
endif()
