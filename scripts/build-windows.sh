#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows into BUILD_DIR (default build-windows) against the Qt that
# build-qt-windows.sh keeps in its cache (built first when it is not there): quorvia.exe and
# quorvia-shortcuts.exe, the portable folder, its zip and the installer.
# Usage: build-windows.sh [BUILD_DIR]
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-build-windows}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

for tool in makensis; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "build-windows: $tool is missing (scripts/install-deps.sh windows installs it)" >&2
        exit 1
    }
done

qt_prefix=$(bash "$repo_root/scripts/build-qt-windows.sh")

configure=(cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo_root/cmake/mingw-w64-x86_64.cmake"
    -DQUORVIA_MINGW_SHARED_RUNTIME=ON -DQUORVIA_WERROR=ON
    -Dnlohmann_json_DIR="$repo_root/cmake/windows_nlohmann_json"
    -DQUORVIA_WINDOWS_QT_PREFIX="$qt_prefix")
cache="$build_dir/CMakeCache.txt"
if [[ ! -f "$cache" ]]; then
    "${configure[@]}"
elif ! grep -qxF "QUORVIA_WINDOWS_QT_PREFIX:PATH=$qt_prefix" "$cache"; then
    # Configured against another Qt (an older cache entry): nothing of that configuration is kept.
    "${configure[@]}" --fresh
fi
cmake --build "$build_dir" --parallel "$(nproc)"
