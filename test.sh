#!/usr/bin/env bash
# Installs what is missing, checks the formatting, runs the fuzz targets briefly, builds with
# warnings as errors (benchmarks included), runs every test, checks end-to-end runs under
# valgrind's memcheck, then builds and runs every test once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests of the units with threads of their own under
# ThreadSanitizer. Tests run inside a private network namespace where the machine allows one,
# so nothing they do can reach beyond this machine's loopback. Under CI=true a test that skips
# fails the run: a missing capability must never pass for a green one.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

jobs=$(nproc)
# Most tests spend their time waiting for a program, a simulator or a display, not computing:
# twice as many at once as there are cores keeps the cores busy.
test_jobs=$((2 * jobs))
started=$SECONDS
step() { echo "== $* (at $((SECONDS - started)) s)"; }

# Every build compiles through ccache, kept in the user's cache folder. Paths are taken relative
# to this folder, so a fresh clone elsewhere finds what an earlier clone compiled.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CMAKE_CXX_COMPILER_LAUNCHER=ccache

# Prints the command prefix that runs a command in a fresh network namespace with only
# loopback, or nothing when no namespace can be made here.
isolation() {
    if unshare -n true 2>/dev/null; then
        echo "unshare -n"
    elif unshare -rn true 2>/dev/null; then
        echo "unshare -rn"
    fi
}

run_tests() {
    local dir=$1 prefix log=$1/ctest.log
    prefix=$(isolation)
    if [ -n "$prefix" ]; then
        $prefix sh -c 'ip link set lo up && exec "$@"' sh \
            ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" 2>&1 | tee "$log"
    else
        echo "test.sh: no private network namespace here; tests run on the host's loopback"
        ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" 2>&1 | tee "$log"
    fi
    if [ "${CI:-}" = true ] && grep -q '^The following tests did not run:' "$log"; then
        echo "test.sh: tests were skipped (listed above); under CI a skip is a failure" >&2
        return 1
    fi
}

run_suite() {
    local dir=$1; shift
    step "configure $dir"
    # Line tables are all that stack traces, valgrind and the sanitizers need; full debug
    # information for every Qt and GoogleTest header costs a tenth more compile time in the
    # plain build and a third more in the instrumented one.
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTORVEK_WERROR=ON "$@" >/dev/null
    step "build $dir"
    cmake --build "$dir" -j "$jobs"
    step "test $dir"
    run_tests "$dir"
}

step "formatting"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
step "fuzz targets, briefly"
scripts/fuzz-smoke.sh
run_suite build -DTORVEK_BUILD_BENCH=ON
step "memcheck of end-to-end runs"
BUILD_DIR=build scripts/memcheck.sh
run_suite build-asan -DTORVEK_SANITIZE=ON
# Qt is not built for ThreadSanitizer, so this build holds only the units with threads of their
# own: the simulator's servers and the SDL sound, with their tests. Every test runs with
# TSAN_OPTIONS=halt_on_error=1 (set where the tests are defined), so a race fails it.
step "thread sanitizer build"
run_suite build-tsan -DTORVEK_TSAN=ON
step "done"
ccache --show-stats 2>/dev/null | grep -iE '^ *(hits|misses)|cacheable' || true
