# Shared by run.sh and replay.sh: the build of the fuzz targets and the sanitizer settings they run with.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVIA_FUZZ_BUILD:-$root/build-fuzz}
targets=(fuzz_shortcut_file fuzz_settings_file fuzz_window_position)

build_targets() {
    command -v clang++ >/dev/null 2>&1 || { echo "fuzz: clang++ is missing (apt-get install clang)" >&2; exit 1; }
    if [[ ! -f "$build/build.ninja" ]]; then
        cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    fi
    cmake --build "$build" >/dev/null
}

# Leaks are looked for with the suppressions of the sanitizer test runs (Qt's and the libraries' own
# one-time allocations only). An offscreen Qt needs a private runtime folder.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"

# Corpora beside a target's own: the shortcut files the program ships are the shortcut target's seeds, read
# from where they live rather than copied into the corpus.
extra_corpora() {
    case "$1" in
    fuzz_shortcut_file) echo "$root/data/shortcuts" ;;
    *) echo "" ;;
    esac
}

# The shortcut target's widgets fill Qt's caches at every input, which would make libFuzzer run a whole
# leak scan each time (a hundred times slower); its leaks are looked for once, at exit.
target_options() {
    case "$1" in
    fuzz_shortcut_file) echo "-detect_leaks=0" ;;
    *) echo "" ;;
    esac
}
