#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release; the client built for a board on 127.0.0.1) and
# runs them all, then prints every figure against its goal. Everything talks over the loopback
# of a private network namespace where one can be made (as root, or through a user namespace),
# and over this machine's loopback otherwise; nothing ever goes to the board's real address.
#   bench/run.sh [--rounds N] [--idle SECONDS]
#     --rounds N      how often the timing figures are taken (default 2)
#     --idle SECONDS  how long the running client is left idle per measurement (default 60)
# TORVEK_BENCH_PORT chooses the simulator's port (default 50290; only matters without a namespace).
# Takes about 2 minutes plus twice the idle time (and 15 s) per round, and 3 minutes more in the
# first (link recovery, window stall); the full log goes to build-bench/bench.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
host=127.0.0.1
port=${TORVEK_BENCH_PORT:-50290}
source "$root/tests/install/desktop-session.sh"
source "$root/bench/running-client.sh"

rounds=2 idle=60
while [ $# -gt 0 ]; do
    case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    -h | --help) sed -n '2,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "bench/run.sh: unknown option \"$1\" (see bench/run.sh --help)" >&2; exit 2 ;;
    esac
done

say() { printf '==> %s\n' "$*" >&2; }

if [ -z "${TORVEK_PRIVATE_NETWORK:-}" ]; then
    "$root/scripts/install-deps.sh" test
    say "Building the client, the simulator and the benchmarks in $build (Release) ..."
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVEK_BUILD_TESTS=OFF -DTORVEK_WERROR=ON \
        -DTORVEK_BUILD_BENCH=ON -DTORVEK_BOARD_HOST="$host" -DTORVEK_BOARD_PORT="$port" >/dev/null
    cmake --build "$build" -j "$(nproc)" --target torvek torvek-boardsim bench_poll \
        bench_loop_pass bench_steadiness bench_recovery bench_startup bench_bare_window \
        bench_bare_window_sound bench_stall bench_worker_poll bench_history_window >/dev/null
    in_private_network "$host" "$0" --rounds "$rounds" --idle "$idle" ||
        say "No private network namespace here: the simulator listens on this machine's loopback."
fi
if [ -n "${TORVEK_PRIVATE_NETWORK:-}" ]; then
    setup_private_network "$host" || { echo "bench/run.sh: the private network is unusable" >&2; exit 1; }
elif ss -Htln "sport = :$port" | grep -q .; then
    echo "bench/run.sh: port $port is taken; choose another with TORVEK_BENCH_PORT and rerun" >&2
    exit 1
fi

log=$build/bench.log
figures=$build/figures.tsv
: >"$log"
: >"$figures"
round=0
# figure NAME VALUE [GOAL VERDICT]: one line of the final table.
figure() {
    printf '%s\t%s\t%s\t%s\t%s\n' "$round" "$1" "$2" "${3:-}" "${4:-}" >>"$figures"
    printf '    %s: %s\n' "$1" "$2" >&2
}
# run_bench LABEL COMMAND...: runs one program, keeps its output, takes its FIGURE lines.
run_bench() {
    local label=$1; shift
    say "round $round: $label"
    echo "=== round $round: $label" >>"$log"
    timeout -k 10 600 "$@" >"$build/last-bench.out" 2>>"$log" ||
        echo "bench/run.sh: $label ended with status $?; see $log" >&2
    cat "$build/last-bench.out" >>"$log"
    local name value goal verdict
    while IFS=$'\t' read -r _ name value goal verdict; do
        figure "$name" "$value" "$goal" "$verdict"
    done < <(grep '^FIGURE' "$build/last-bench.out")
}
# The machine and how busy it is: other programs share its cores.
machine() {
    echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
        "Linux $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)," \
        "$(ps -eo ni=,pcpu= | awk '$2 >= 10 { n++ } END { print n + 0 }') processes above 10 % CPU"
}

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/torvek-bench-runtime.XXXXXX")}
export QT_QPA_PLATFORM=offscreen
machine | tee -a "$log" >&2
for round in $(seq "$rounds"); do
    run_bench "poll cost" "$build/bench/bench_poll"
    run_bench "poll cost through the worker" "$build/bench/bench_worker_poll"
    run_bench "loop pass" "$build/bench/bench_loop_pass"
    run_bench "history window" "$build/bench/bench_history_window"
    [ "$round" -eq 1 ] && run_bench "steadiness" "$build/bench/bench_steadiness"
    [ "$round" -eq 1 ] && run_bench "link recovery" "$build/bench/bench_recovery"
    [ "$round" -eq 1 ] && run_bench "window stall" "$build/bench/bench_stall"
    begin_session
    start_display 1024x768
    run_bench "start-up (xcb on Xvfb)" env QT_QPA_PLATFORM=xcb "$build/bench/bench_startup"
    end_session
    say "round $round: the running client, idle ${idle} s without and ${idle} s with a sound device"
    running_client_figures "$idle"
    echo "round $round done, $(machine)" >>"$log"
done
machine | tee -a "$log" >&2

# The table: each figure once, its value from every round side by side.
echo
awk -F'\t' -v rounds="$rounds" '
    !($2 in seen) { seen[$2] = 1; order[++n] = $2 }
    { value[$2, $1] = $3; if ($4 != "") goal[$2] = $4; if ($5 != "") verdict[$2] = verdict[$2] " " $5 }
    END {
        for (i = 1; i <= n; ++i) {
            f = order[i]; line = ""
            for (r = 1; r <= rounds; ++r) if ((f, r) in value) line = line (line == "" ? "" : "  |  ") value[f, r]
            if (f in goal) printf "%-72s %s   (goal %s:%s)\n", f, line, goal[f], verdict[f]
            else printf "  %-70s %s\n", f, line
        }
    }' "$figures"
