#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with warnings as errors (benchmarks
# included), runs every test, checks end-to-end runs under valgrind's memcheck, then runs every
# test once more under AddressSanitizer and UndefinedBehaviorSanitizer, and the tests of the
# units with threads of their own under ThreadSanitizer, and last runs the fuzz targets briefly.
# The tests mostly wait for programs, simulators and displays, so the instrumented builds and
# the fuzz build compile behind them, at a lower priority; the fuzz targets run alone at the
# end, where nothing takes the processor from them. Tests run inside a private network
# namespace where the machine allows one, so nothing they do can reach beyond this machine's
# loopback. Under CI=true a test that skips fails the run: a missing capability must never
# pass for a green one.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

jobs=$(nproc)
# Most tests spend their time waiting for a program, a simulator or a display, not computing:
# twice as many at once as there are cores keeps the cores busy.
test_jobs=$((2 * jobs))

# Every build compiles through ccache, kept in the user's cache folder. Paths are taken relative
# to this folder, so a fresh clone elsewhere finds what an earlier clone compiled.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CMAKE_CXX_COMPILER_LAUNCHER=ccache

# Each step prints when it started, in seconds and in the processor time (user and system) that
# the commands ended so far have taken: the first figure grows with the machine's load, the second
# much less. At the end every step's share of both is listed.
started=$SECONDS
times_file=$(mktemp)
step_names=() step_starts=() step_cpus=()
# The seconds of user and system time of ended commands, from what `times` wrote to a file (it
# runs in the shell itself: in a subshell it would count that subshell's children only).
processor_seconds() {
    awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); n += t[1] * 60 + t[2] }
                   printf "%.0f", n }' "$1"
}
cpu_so_far() {
    times >"$times_file"
    cpu=$(processor_seconds "$times_file")
}
step() {
    cpu_so_far
    step_names+=("$*") step_starts+=($((SECONDS - started))) step_cpus+=("$cpu")
    echo "== $* (at $((SECONDS - started)) s, $cpu s of processor time)"
}
behind_lines=() behind_cpu=0
step_table() {
    local i last=$((${#step_names[@]} - 1))
    echo "step times: wall s, processor s"
    for ((i = 0; i < last; i++)); do
        printf '%6d %6d  %s\n' $((step_starts[i + 1] - step_starts[i])) \
            $((step_cpus[i + 1] - step_cpus[i])) "${step_names[i]}"
    done
    printf '%s\n' "${behind_lines[@]}"
    printf '%6d %6d  %s\n' "${step_starts[last]}" $((step_cpus[last] + behind_cpu)) "in all"
}

# The builds behind the tests run in a session of their own, so that an interrupted or failed
# run ends them all, and their processor time is counted apart from the steps in front.
behind_pid_file=$(mktemp)
stop_behind() {
    local pid
    pid=$(cat "$behind_pid_file")
    if [ -n "$pid" ]; then kill -TERM -- "-$pid" 2>/dev/null || true; fi
    rm -f "$times_file" "$behind_pid_file"
}
trap stop_behind EXIT
trap 'exit 130' INT TERM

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

configure() {
    local dir=$1; shift
    # Line tables are all that stack traces and the sanitizers need; full debug information for
    # every Qt and GoogleTest header costs a third more compile time in the instrumented builds.
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTORVEK_WERROR=ON "$@" >/dev/null
}

# The builds behind the tests, one after the other: each writes its output to build.log and,
# when it ends, its exit status, wall seconds and processor seconds to build.status.
build_behind() {
    local dir start status
    for dir in build-asan build-tsan "$fuzz_build_dir"; do
        start=$SECONDS
        mkdir -p "$dir"
        if [ "$dir" = "$fuzz_build_dir" ]; then
            FUZZ_BUILD_JOBS=$jobs fuzz_build >"$dir/build.log" 2>&1 && status=0 || status=$?
        else
            cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 && status=0 || status=$?
        fi
        times >"$dir/build.times"
        echo "$status $((SECONDS - start)) $(processor_seconds "$dir/build.times")" >"$dir/build.status"
    done
}

# Waits for a build behind the tests; shows its output and fails if it failed.
await_build() {
    local dir=$1 status wall cpu
    step "build $dir (behind the tests until now)"
    while [ ! -f "$dir/build.status" ]; do
        if ! kill -0 "$(cat "$behind_pid_file")" 2>/dev/null; then
            echo "test.sh: the builds behind the tests ended before $dir was built" >&2
            return 1
        fi
        sleep 1
    done
    read -r status wall cpu <"$dir/build.status"
    if [ "$status" != 0 ]; then
        cat "$dir/build.log"
        echo "test.sh: building $dir failed (output above and in $dir/build.log)" >&2
        return 1
    fi
    echo "   built in $wall s, $((cpu - behind_cpu)) s of processor time, behind the tests"
    behind_lines+=("$(printf '%6d %6d  %s' "$wall" $((cpu - behind_cpu)) "build $dir, behind")")
    behind_cpu=$cpu
}

step "formatting"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
step "configure"
# The plain build compiles the program as the Debian package does, so that its tests run what is
# shipped and the package test's own build (in build-package, at the same depth, so that ccache
# sees the same relative paths) finds every compile of the program in the cache.
source scripts/package-flags.sh
cmake -S . -B build "${package_flags[@]}" -DTORVEK_WERROR=ON -DTORVEK_BUILD_BENCH=ON >/dev/null
configure build-asan -DTORVEK_SANITIZE=ON
# Qt is not built for ThreadSanitizer, so this build holds only the units with threads of their
# own: the simulator's servers and the SDL sound, with their tests. Every test runs with
# TSAN_OPTIONS=halt_on_error=1 (set where the tests are defined), so a race fails it.
configure build-tsan -DTORVEK_TSAN=ON
source fuzz/targets.sh
rm -f build-asan/build.status build-tsan/build.status "$fuzz_build_dir/build.status"
export -f build_behind fuzz_build processor_seconds
export jobs fuzz_build_dir
# A session of its own is also a scheduling group of its own where the kernel groups sessions
# (autogroup): the processes' nice value then counts only inside the group, and the group would
# share the processor evenly with the one in front. The group's own nice value keeps it behind.
setsid --fork nice -n 10 bash -c \
    'echo $$ >"$1" && { echo 10 >/proc/self/autogroup; } 2>/dev/null; build_behind' \
    sh "$behind_pid_file"
until [ -s "$behind_pid_file" ]; do sleep 0.1; done

step "build build"
cmake --build build -j "$jobs"
step "test build"
run_tests build
step "memcheck of end-to-end runs"
BUILD_DIR=build scripts/memcheck.sh
await_build build-asan
step "test build-asan"
run_tests build-asan
await_build build-tsan
step "test build-tsan"
run_tests build-tsan
await_build "$fuzz_build_dir"
step "fuzz targets, briefly"
scripts/fuzz-smoke.sh
step "done"
step_table
ccache --show-stats 2>/dev/null | grep -iE '^ *(hits|misses)|cacheable' || true
