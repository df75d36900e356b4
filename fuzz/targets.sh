# Shared by scripts/fuzz-smoke.sh and scripts/fuzz.sh: the fuzz targets and their clang build.
# Sourced, not run; expects to be in the project's top folder.

fuzz_targets=(
    integer_reader decimal_reader received_text poll_replies console_framing
    cp1252 wave_file bitmap_file sim_command_framer settings_text
)
fuzz_build_dir=${TORVEK_FUZZ_BUILD_DIR:-build-fuzz}

# Configures the clang build once and builds only the fuzz targets and what they link.
fuzz_build() {
    if [ ! -f "$fuzz_build_dir/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$fuzz_build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DTORVEK_FUZZ=ON -DTORVEK_BUILD_TESTS=OFF -DTORVEK_WERROR=ON >/dev/null
    fi
    cmake --build "$fuzz_build_dir" -j "${FUZZ_BUILD_JOBS:-2}" --target torvek_fuzzers
}

# fuzz_run <target> <work corpus dir> <libFuzzer options...>: new inputs go to the work corpus
# only, the committed seeds in fuzz/corpus/<target> are read, never written.
fuzz_run() {
    local target=$1 work=$2
    shift 2
    mkdir -p "$work" "$fuzz_build_dir/fuzz/artifacts"
    # A small quarantine still catches a use after free within many runs, and doubles the
    # speed of the targets that allocate much per run.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=4 \
        UBSAN_OPTIONS=print_stacktrace=1 \
        "$fuzz_build_dir/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
        -artifact_prefix="$fuzz_build_dir/fuzz/artifacts/$target-" "$@"
}
