#!/usr/bin/env bash
# Valgrind's memcheck on end-to-end runs of the real program (Qt offscreen, in-process, against
# the simulated board on 127.0.0.1): log in, poll the simulated board, present notifications, use the
# console, survive a board that closes the connection, end through QUIT. It must report no
# errors and no definite leaks; memcheck.supp beside this script holds only noise of system
# libraries. test.sh runs it on its build (half a minute).
#   scripts/memcheck.sh            builds build-memcheck and checks
#   BUILD_DIR=build scripts/memcheck.sh   uses a configured build instead
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

build=${BUILD_DIR:-build-memcheck}
# A build given is taken as it is configured (test.sh's has the package's flags).
if [ -z "${BUILD_DIR:-}" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_WERROR=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target e2e_test

# name of the run, test program, gtest filter
runs=(
    "notifications-and-close e2e_test FaultModes/ProgramFaultModeTest.*/HugeExponent:FaultModes/ProgramFaultModeTest.*/CloseAfterFourCommands"
    "console-and-message-boxes e2e_test PlainTextTest.*"
)
# GoogleTest passes a filter that selects nothing; a renamed test must not leave a run that
# checks nothing, so each pattern of a filter has to select at least one test.
selects_each() {
    local program=$1 filter=$2 pattern listed
    local IFS=:
    for pattern in $filter; do
        listed=$("$program" --gtest_filter="$pattern" --gtest_list_tests) || return 1
        if ! grep -q '^  ' <<<"$listed"; then
            echo "   the filter pattern $pattern selects no test of $program" >&2
            return 1
        fi
    done
}

status=0
for run in "${runs[@]}"; do
    read -r name program filter <<<"$run"
    echo "== memcheck $name"
    if ! selects_each "$build/tests/e2e/$program" "$filter"; then
        status=1
        continue
    fi
    log="$build/memcheck-$name.log"
    if QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy valgrind --tool=memcheck \
        --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite,possible \
        --error-exitcode=1 --num-callers=40 --suppressions=scripts/memcheck.supp \
        --log-file="$log" "$build/tests/e2e/$program" --gtest_filter="$filter"; then
        echo "   clean"
    else
        echo "   FAILED, see $log"
        status=1
    fi
    grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable" "$log" |
        sed 's/^==[0-9]*== /   /'
done
exit $status
