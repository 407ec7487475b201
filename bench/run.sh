#!/usr/bin/env bash
# bench/run.sh [BUILD_DIR]   (make bench)
#
# Builds what the benchmarks need in BUILD_DIR (default build-bench, configured here when it is new), runs
# every benchmark and prints the table of figures, ratios and targets. The raw results stay in
# BUILD_DIR/bench-results. A missed target is reported, not failed: benchmarks never decide a build.
# Shorter runs for trying things out: QUORVIA_BENCH_PAIRS (10), QUORVIA_BENCH_IDLE_PAIRS (3),
# QUORVIA_BENCH_IDLE_SECONDS (30), QUORVIA_BENCH_REACTION_ROUNDS (60 switches of each),
# QUORVIA_BENCH_WINE_ROUNDS (60; 0 leaves the Windows program under Wine out), QUORVIA_BENCH_MODIFIER_PRESSES (60),
# QUORVIA_BENCH_MENU_ROUNDS (10).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
python=/usr/bin/python3 # the one with pyatspi's gi bindings
export PYTHONPATH="$root/tests/support:$root/tests/wine${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1

fail() {
    echo "bench/run.sh: $*" >&2
    exit 1
}

for tool in cmake ninja Xvfb openbox trayer xdotool xprop "$python"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make deps installs it)"
done

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIA_TEST_SUITES=support
fi
cmake --build "$build" --target quorvia_bench_programs demo_window

results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"

# The Windows program, for the reaction under Wine: built here, before the private home below, so that Qt
# for Windows comes from (or goes into) the user's own cache. Without it the table says why, and the run
# goes on.
wine_rounds=${QUORVIA_BENCH_WINE_ROUNDS:-60}
windows_build=$root/build-windows
wine_skipped="$results/reaction-wine.skipped"
if [[ $wine_rounds -le 0 ]]; then
    echo "left out (QUORVIA_BENCH_WINE_ROUNDS=0)" >"$wine_skipped"
elif ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
    echo "Wine is missing (make deps-windows installs it)" >"$wine_skipped"
else
    [[ -f "$windows_build/Quorvia/quorvia.exe" ]] ||
        echo "== building the Windows program in $windows_build (and Qt for Windows the first time: minutes)"
    bash "$root/scripts/build-windows.sh" "$windows_build" >"$results/build-windows.log" 2>&1 ||
        echo "the Windows build failed (build-windows.log)" >"$wine_skipped"
fi

# Nothing measured here may touch the real user's settings or login entries.
home=$(mktemp -d "${TMPDIR:-/tmp}/quorvia-bench.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" APPDATA="$home/appdata" XDG_RUNTIME_DIR="$home/runtime" \
    XDG_CACHE_HOME="$home/cache"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
desktop="$root/tests/support/with_desktop.sh"

echo "== start-up, memory and idle cost: the program and the floor taking turns"
bash "$desktop" --tray -- "$python" "$root/bench/desktop_costs.py" --build "$build" \
    --pairs "${QUORVIA_BENCH_PAIRS:-10}" --idle-pairs "${QUORVIA_BENCH_IDLE_PAIRS:-3}" \
    --idle-seconds "${QUORVIA_BENCH_IDLE_SECONDS:-30}" --out "$results/desktop.json"

echo "== reaction to a change of the application in front, the program and the floor taking turns"
bash "$desktop" --tray -- "$python" "$root/bench/reaction.py" --build "$build" \
    --rounds "${QUORVIA_BENCH_REACTION_ROUNDS:-60}" --out "$results/reaction.json"

echo "== held modifier keys: Ctrl pressed and released through XTEST, and Ctrl+S typed with Ctrl held longer and longer"
bash "$desktop" --tray -- "$python" "$root/bench/modifiers.py" --build "$build" \
    --presses "${QUORVIA_BENCH_MODIFIER_PRESSES:-60}" --out "$results/modifiers.json"

echo "== the same under Wine: the Windows program and the floor taking turns"
wine_ready=0
if [[ -f "$wine_skipped" ]]; then
    :
elif ! bash "$desktop" --tray -- bash "$root/tests/wine/setup_prefix.sh" "$build/wineprefix" \
    >"$results/wine-prefix.log" 2>&1; then
    echo "the Wine prefix could not be made (wine-prefix.log)" >"$wine_skipped"
else
    wine_ready=1
    if ! bash "$desktop" --tray -- "$python" "$root/bench/reaction_wine.py" --build "$build" \
        --windows-build "$windows_build" --prefix "$build/wineprefix" --rounds "$wine_rounds" \
        --out "$results/reaction-wine.json"; then
        rm -f "$results/reaction-wine.json"
        echo "the measurement failed (reaction-wine.json.log)" >"$wine_skipped"
    fi
fi
if [[ -f "$wine_skipped" ]]; then
    echo "bench/run.sh: the reaction under Wine was not measured: $(cat "$wine_skipped")" >&2
fi

echo "== held modifier keys under Wine: Ctrl pressed and released through XTEST into a Windows window"
wine_modifiers_skipped="$results/modifiers-wine.skipped"
if [[ $wine_ready -eq 0 ]]; then
    cp "$wine_skipped" "$wine_modifiers_skipped"
elif ! bash "$desktop" --tray -- "$python" "$root/bench/modifiers_wine.py" --build "$build" \
    --windows-build "$windows_build" --prefix "$build/wineprefix" \
    --presses "${QUORVIA_BENCH_MODIFIER_PRESSES:-60}" --out "$results/modifiers-wine.json"; then
    rm -f "$results/modifiers-wine.json"
    echo "the measurement failed (modifiers-wine.json.log)" >"$wine_modifiers_skipped"
fi
if [[ -f "$wine_modifiers_skipped" ]]; then
    echo "bench/run.sh: the held modifier keys under Wine were not measured: $(cat "$wine_modifiers_skipped")" >&2
fi

echo "== rendering, three runs"
rendering="$results/rendering.txt"
for _ in 1 2 3; do
    # Its exit status only says whether its own bound held; the table below judges the medians.
    QT_QPA_PLATFORM=offscreen "$build/bench/quorvia_bench_rendering" 2>/dev/null | tee -a "$rendering" || true
done
[[ $(grep -c "rendering at the limits" "$rendering") -eq 3 ]] || fail "the rendering benchmark gave no figures"

echo "== catalogue of generated files"
"$build/bench/quorvia_bench_catalogue" "$results/catalogue-work" >"$results/catalogue.txt"

echo "== sheets read from applications' menus (Mousepad, FeatherPad): arrival to sheet, first and cached; CPU"
if command -v mousepad >/dev/null 2>&1 && command -v featherpad >/dev/null 2>&1; then
    bash "$desktop" --tray --atspi -- "$python" "$root/bench/menu_sheets.py" --build "$build" \
        --rounds "${QUORVIA_BENCH_MENU_ROUNDS:-10}" --out "$results/menu-sheets.json" | tee "$results/menu-sheets.txt"
    echo "== the session's accessibility off and on: what it costs FeatherPad"
    bash "$desktop" --atspi -- "$python" "$root/bench/accessibility_cost.py" \
        --rounds "${QUORVIA_BENCH_MENU_ROUNDS:-10}" | tee "$results/accessibility-cost.txt"
else
    echo "bench/run.sh: the menu sheets were not measured: mousepad or featherpad is missing (make deps-test)" >&2
fi

echo
cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
memory=$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
echo "== $(nproc) CPUs, $cpu_model, $memory, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$python" "$root/bench/report.py" "$results"
