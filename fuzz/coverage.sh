#!/usr/bin/env bash
# fuzz/coverage.sh [CORPUS_ROOT]
#
# Source coverage of the program's files reached by the fuzz targets over a corpus (default: the committed
# one; build-fuzz/corpus for what the last fuzz/run.sh found), from a second build instrumented for llvm-cov.
set -euo pipefail
source "$(dirname "$0")/common.sh"
corpus_root=${1:-$root/fuzz/corpus}
build=$build/coverage
command -v llvm-profdata >/dev/null && command -v llvm-cov >/dev/null ||
    { echo "fuzz coverage: llvm-profdata and llvm-cov are missing (apt-get install llvm)" >&2; exit 1; }
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUORVIA_FUZZ_COVERAGE=ON >/dev/null
fi
cmake --build "$build" >/dev/null
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
objects=()
for target in "${targets[@]}"; do
    # shellcheck disable=SC2046
    LLVM_PROFILE_FILE="$build/profiles/$target.profraw" "$build/$target" $(target_options "$target") -runs=0 \
        "$corpus_root/$target" >"$build/profiles/$target.log" 2>&1
    objects+=(-object "$build/$target")
done
llvm-profdata merge -sparse "$build"/profiles/*.profraw -o "$build/profiles/all.profdata"
# The files the targets are about; the rest of the program (platform, other windows) is linked, not fuzzed.
llvm-cov report "${objects[@]:1}" -instr-profile="$build/profiles/all.profdata" \
    "$root/core/json_document.cpp" "$root/core/json_reader.cpp" "$root/core/settings_writer.cpp" "$root/core/config_manager.cpp" \
    "$root/core/shortcuts_loader.cpp" "$root/core/window_position.cpp" "$root/ui/overlay_window.cpp" \
    "$root/ui/shortcut_list.cpp" "$root/ui/shortcut_row.cpp" "$root/ui/text_measure.cpp"
