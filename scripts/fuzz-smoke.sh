#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each briefly over its committed
# seeds under AddressSanitizer and UndefinedBehaviorSanitizer; fails on the first crash or
# broken invariant. FUZZ_SMOKE_SECONDS sets the time per target (default 5); the targets run
# as many at a time as there are cores, each on one.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/targets.sh

fuzz_build
seconds=${FUZZ_SMOKE_SECONDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

smoke_one() {
    local target=$1 log="$work/$1.log"
    if ! fuzz_run "$target" "$work/$target" -max_total_time="$seconds" >"$log" 2>&1; then
        cat "$log"
        echo "fuzz-smoke: $target FAILED (artifact in $fuzz_build_dir/fuzz/artifacts)" >&2
        return 1
    fi
    echo "fuzz-smoke: $target ok ($(grep -o 'Done [0-9]* runs' "$log" | tail -1))"
}

running=0 failed=0
for target in "${fuzz_targets[@]}"; do
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    smoke_one "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
