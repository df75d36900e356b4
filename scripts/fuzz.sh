#!/usr/bin/env bash
# Runs every libFuzzer target long: scripts/fuzz.sh [seconds per target, default 600]
# [executions per target, default 10 million]; a target stops at whichever limit comes first.
# Niced, two targets at a time at most (FUZZ_JOBS, default 2), each growing its own corpus in
# build-fuzz/corpus/<target>; prints the executions per target and fails if any target found a
# crash or a broken invariant (the input is kept in build-fuzz/fuzz/artifacts).
# FUZZ_TARGETS="a b" runs only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/targets.sh

seconds=${1:-600}
runs=${2:-10000000}
jobs=${FUZZ_JOBS:-2}
read -ra targets <<<"${FUZZ_TARGETS:-${fuzz_targets[*]}}"
renice -n 10 -p $$ >/dev/null  # the build and every run after it share the machine politely
fuzz_build
logs="$fuzz_build_dir/fuzz/logs"
mkdir -p "$logs"
rm -f "$logs"/*.failed

run_one() {
    local target=$1 log="$logs/$1.log"
    if fuzz_run "$target" "$fuzz_build_dir/corpus/$target" -max_total_time="$seconds" -runs="$runs" \
        -print_final_stats=1 >"$log" 2>&1; then
        echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)"
    else
        touch "$logs/$target.failed"
        echo "$target: FAILED after $(grep -o '#[0-9]*' "$log" | tail -1) runs, see $log"
    fi
}

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$target" &
done
wait
if compgen -G "$logs/*.failed" >/dev/null; then exit 1; fi
