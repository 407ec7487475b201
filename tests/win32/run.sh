#!/usr/bin/env bash
# Builds the Win32 platform layer and its tests with mingw-w64 into BUILD_DIR and runs them under Wine,
# on a private Xvfb display, in a private Wine prefix kept in BUILD_DIR/wineprefix.
# Usage: bash tests/win32/run.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)

missing=()
tools=(x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix wine wineboot wineserver Xvfb cmake ctest)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=("/usr/src/googletest (package googletest)")
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "win32 tests: missing ${missing[*]}" >&2
    echo "win32 tests: install wine wine64 g++-mingw-w64-x86-64-posix googletest xvfb cmake" >&2
    exit 1
fi

echo "== win32: building in $build_dir"
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
    cmake -S "$repo_root/tests/win32" -B "$build_dir" \
        -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build_dir" --parallel "$(nproc)"

# Wine keeps everything in the private prefix and a private home; it must not touch the user's desktop
# menus or ask to install Mono or Gecko.
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export HOME="$build_dir/home"
export XDG_CONFIG_HOME="$HOME/config" XDG_DATA_HOME="$HOME/data" XDG_CACHE_HOME="$HOME/cache"
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WINEARCH WINESERVER WINELOADER

work_dir=$(mktemp -d)
xvfb_pid=""
wineserver_pid=""
cleanup() {
    set +e
    trap '' INT TERM
    if [[ -n "$wineserver_pid" ]]; then
        # Ends every Wine process of the prefix (a helper left by a failed test too), then the server.
        wineserver -k >/dev/null 2>&1
        kill "$wineserver_pid" 2>/dev/null
        wait "$wineserver_pid" 2>/dev/null
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Windows windows need a display; take whichever number is free.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work_dir/display" </dev/null \
    >"$work_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work_dir/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s "$work_dir/display" ]]; then
    echo "win32 tests: Xvfb did not start" >&2
    cat "$work_dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work_dir/display")"

# A server left by an interrupted run of this prefix would be shared with this one.
if [[ -d "$WINEPREFIX" ]]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
fi
# A prefix whose creation was cut short is made again from nothing.
if [[ ! -f "$WINEPREFIX/.quorvia-ready" ]]; then
    rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
# One server for the whole run: each test then starts in a fraction of a second.
wineserver -f -p </dev/null >"$work_dir/wineserver.log" 2>&1 &
wineserver_pid=$!

if [[ ! -f "$WINEPREFIX/.quorvia-ready" ]]; then
    echo "== win32: creating the Wine prefix $WINEPREFIX"
    if ! wineboot --init </dev/null >"$work_dir/wineboot.log" 2>&1; then
        echo "win32 tests: cannot create the Wine prefix" >&2
        cat "$work_dir/wineboot.log" >&2
        exit 1
    fi
    touch "$WINEPREFIX/.quorvia-ready"
fi
# A crash must end the test, not wait on a dialog. Windows are not handed to a window manager (there is
# none here): otherwise Wine waits two seconds for one whenever a window goes away.
cat >"$work_dir/settings.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
if ! wine reg import "$work_dir/settings.reg" </dev/null >"$work_dir/reg.log" 2>&1; then
    echo "win32 tests: cannot write the Wine settings into $WINEPREFIX" >&2
    cat "$work_dir/reg.log" >&2
    exit 1
fi

echo "== win32: running the tests under Wine on display $DISPLAY"
status=0
(cd "$build_dir" && ctest --output-on-failure --timeout 120 </dev/null) || status=$?
exit "$status"
