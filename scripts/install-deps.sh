#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, and only those missing.
# Usage: install-deps.sh run|test|windows
set -euo pipefail

# libxcb-xtest0-dev: the benchmark's probe presses keys as a keyboard does. libglib2.0-bin compiles the schema
# of the GNOME Shell extension's option. libwayland-dev and plasma-wayland-protocols: the KWin suite's helper
# presses keys through KWin's own input (its fake-input protocol).
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools nlohmann-json3-dev
    libxcb1-dev libxcb-res0-dev libxcb-xkb-dev libxcb-xtest0-dev dpkg-dev libglib2.0-bin libwayland-dev
    plasma-wayland-protocols)
# The virtual desktop of make run's demonstration, where there is no display, and of the desktop tests.
desktop_packages=(xvfb openbox trayer xdotool wmctrl x11-utils imagemagick dbus at-spi2-core python3-pyatspi
    libglib2.0-bin fonts-dejavu-core)
# What only the tests use: Qt Test, the schema's validator and the package's checkers; Mousepad (GTK 3) and
# FeatherPad (Qt), real applications whose menus the program reads when no shortcut file knows them.
test_packages=(libqt6test6 python3-jsonschema desktop-file-utils lintian appstream mousepad featherpad)
# The Windows build and its tests: Qt for Windows is built from Debian's source package (dpkg-dev unpacks it),
# the installer is made with NSIS.
windows_packages=(wine wine64 g++-mingw-w64-x86-64-posix googletest nsis ninja-build dpkg-dev
    imagemagick xz-utils)
fuzz_packages=(clang libclang-rt-14-dev llvm)
# Compositors run headless for the Wayland suites, a native Wayland terminal to bring to the front,
# Xwayland for the program's overlay, wtype, which presses keys through sway's own seat, and grim, which
# shoots sway's output (without recommends: about 325 packages, a minute to install, instead of over 1,100).
wayland_packages=(sway kwin-wayland gnome-shell weston xwayland wtype grim)

missing() {
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

updated=
install() {
    local recommends=$1
    shift
    local wanted
    wanted=$(missing "$@")
    [ -n "$wanted" ] || return 0
    echo "Installing: $wanted"
    if [ -z "$updated" ]; then
        as_root apt-get update -qq
        updated=1
    fi
    # shellcheck disable=SC2086
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $recommends $wanted
}

case "${1:-run}" in
run) install "" "${build_packages[@]}" "${desktop_packages[@]}" ;;
test)
    install "" "${build_packages[@]}" "${desktop_packages[@]}" "${test_packages[@]}"
    install --no-install-recommends "${windows_packages[@]}"
    install "" "${fuzz_packages[@]}"
    install --no-install-recommends "${wayland_packages[@]}"
    ;;
windows)
    install "" "${build_packages[@]}"
    install --no-install-recommends "${windows_packages[@]}"
    ;;
*) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac
