#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test, then builds and
# runs them all once more under AddressSanitizer and UndefinedBehaviorSanitizer. The fuzz
# targets run briefly first. Tests run inside a private network namespace where the machine
# allows one, so nothing they do can reach beyond this machine's loopback.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)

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
    local dir=$1 prefix
    prefix=$(isolation)
    if [ -n "$prefix" ]; then
        $prefix sh -c 'ip link set lo up && exec "$@"' sh \
            ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    else
        echo "test.sh: no private network namespace here; tests run on the host's loopback"
        ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    fi
}

run_suite() {
    local dir=$1; shift
    echo "== configure $dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_WERROR=ON "$@" >/dev/null
    echo "== build $dir"
    cmake --build "$dir" -j "$jobs"
    echo "== test $dir"
    run_tests "$dir"
}

echo "== fuzz targets, briefly"
scripts/fuzz-smoke.sh
run_suite build
echo "== memcheck of end-to-end runs"
BUILD_DIR=build scripts/memcheck.sh
run_suite build-asan -DTORVEK_SANITIZE=ON
