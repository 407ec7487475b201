# Windows resources of the executables: the application icon, drawn by the program's own code
# (ui/app_icon.cpp) like the tray's and the windows' icons, and the version details Explorer shows.
# quorvia.exe is a window-subsystem program: no console opens.
enable_language(RC)
include(ExternalProject)

# The icon's drawing runs here, on the build machine: quorvia-icons is built for it with the host's Qt.
set(quorvia_host_icons_dir ${CMAKE_BINARY_DIR}/host-icons)
set(QUORVIA_HOST_ICONS ${quorvia_host_icons_dir}/quorvia-icons)
ExternalProject_Add(quorvia_host_icons
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/icons
    BINARY_DIR ${quorvia_host_icons_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQUORVIA_WERROR=${QUORVIA_WERROR}
               -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${quorvia_host_icons_dir}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${QUORVIA_HOST_ICONS})

set(QUORVIA_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows/quorvia.ico)
set(QUORVIA_WINDOWS_WIZARD_PICTURE ${CMAKE_BINARY_DIR}/windows/wizard.bmp)
set(QUORVIA_WINDOWS_HEADER_PICTURE ${CMAKE_BINARY_DIR}/windows/header.bmp)
add_custom_command(OUTPUT ${QUORVIA_WINDOWS_ICON} ${QUORVIA_WINDOWS_WIZARD_PICTURE} ${QUORVIA_WINDOWS_HEADER_PICTURE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
    COMMAND ${QUORVIA_HOST_ICONS} ico ${QUORVIA_WINDOWS_ICON}
    COMMAND ${QUORVIA_HOST_ICONS} wizard ${QUORVIA_WINDOWS_WIZARD_PICTURE}
    COMMAND ${QUORVIA_HOST_ICONS} header ${QUORVIA_WINDOWS_HEADER_PICTURE}
    DEPENDS quorvia_host_icons ${QUORVIA_HOST_ICONS}
    VERBATIM)
add_custom_target(quorvia_windows_icon DEPENDS ${QUORVIA_WINDOWS_ICON})

# quorvia_windows_resources(TARGET NAME DESCRIPTION): icon and version details for one executable.
function(quorvia_windows_resources target name description)
    set(QUORVIA_WINDOWS_NAME ${name})
    set(QUORVIA_WINDOWS_DESCRIPTION ${description})
    set(rc ${CMAKE_BINARY_DIR}/windows/${name}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/quorvia.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${QUORVIA_WINDOWS_ICON})
    add_dependencies(${target} quorvia_windows_icon)
endfunction()

quorvia_windows_resources(quorvia quorvia "Raccourcis clavier de l'application au premier plan")
quorvia_windows_resources(quorvia-shortcuts quorvia-shortcuts "Outils pour les fichiers de raccourcis de Quorvia")
set_target_properties(quorvia PROPERTIES WIN32_EXECUTABLE ON)
