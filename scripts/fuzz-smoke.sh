#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each briefly over its committed
# seeds under AddressSanitizer and UndefinedBehaviorSanitizer; fails on the first crash or
# broken invariant. FUZZ_SMOKE_SECONDS sets the time per target (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/targets.sh

fuzz_build
seconds=${FUZZ_SMOKE_SECONDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${fuzz_targets[@]}"; do
    log="$work/$target.log"
    if ! fuzz_run "$target" "$work/$target" -max_total_time="$seconds" >"$log" 2>&1; then
        cat "$log"
        echo "fuzz-smoke: $target FAILED (artifact in $fuzz_build_dir/fuzz/artifacts)" >&2
        exit 1
    fi
    echo "fuzz-smoke: $target ok ($(grep -o 'Done [0-9]* runs' "$log" | tail -1))"
done
