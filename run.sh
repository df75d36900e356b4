#!/usr/bin/env bash
# The demo: builds the client for the board simulator on this machine, starts the simulator and
# opens the client against it. The build stays in build-run/, so a second run starts in seconds.
#   ./run.sh               build what changed, start the simulator, open the client
#   ./run.sh --build-only  only bring build-run/ up to date (scripts/screenshots.sh uses it)
# TORVEK_DEMO_PORT chooses the simulator's port (default 50290).
set -euo pipefail
cd "$(dirname "$0")"

host=127.0.0.1
port=${TORVEK_DEMO_PORT:-50290}
build=build-run

if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold="" plain=""; fi
say() { printf '%s==> %s%s\n' "$bold" "$*" "$plain"; }

# The build's progress as one line per step; its whole output only when it fails.
build_quietly() {
    local log=$build/build.log status=0
    : >"$log"  # there before the first look at it: the job below opens it only once it runs
    cmake --build "$build" -j "$(nproc)" >"$log" 2>&1 &
    local pid=$!
    if [ -t 1 ]; then
        while kill -0 "$pid" 2>/dev/null; do
            printf '\r    %s ' "$(grep -o '^\[ *[0-9]*%\]' "$log" | tail -n 1)"
            sleep 0.5
        done
        printf '\r'
    fi
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "run.sh: the build failed; its whole output is above and in $log" >&2
        exit 1
    fi
    echo "    built: $build/torvek and $build/torvek-boardsim"
}

build_only=false
case ${1:-} in
"") ;;
--build-only) build_only=true ;;
-h | --help) sed -n '2,6s/^# \{0,1\}//p' "$0"; exit 0 ;;
*) echo "run.sh: unknown option \"$1\" (see ./run.sh --help)" >&2; exit 2 ;;
esac

if ! $build_only && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the client needs a desktop session." >&2
    echo "        Run it from a terminal inside your desktop, or use ./test.sh, which needs no display." >&2
    exit 1
fi

say "Checking the Debian packages the build needs (missing ones are installed with apt-get) ..."
scripts/install-deps.sh run
if [ -f "$build/CMakeCache.txt" ]; then
    say "Bringing the build in $build/ up to date (seconds unless the sources changed) ..."
else
    say "First build in $build/: under a minute on two cores; later runs start in seconds ..."
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVEK_BUILD_TESTS=OFF \
    -DTORVEK_BOARD_HOST="$host" -DTORVEK_BOARD_PORT="$port" "${launcher[@]}" >/dev/null
build_quietly
$build_only && exit 0

say "Starting the board simulator on $host:$port (demo mode: inputs change every 20 to 30 seconds) ..."
log=$build/simulator.log
"$build/torvek-boardsim" --host "$host" --port "$port" --control-port 0 --demo >"$log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    grep -q 'board on' "$log" && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q 'board on' "$log"; then
    cat "$log" >&2
    echo "run.sh: the simulator did not start (is port $port taken? choose another: TORVEK_DEMO_PORT=50300 ./run.sh)." >&2
    exit 1
fi
control=$(sed -n 's/.*control on [0-9.]*:\([0-9]*\).*/\1/p' "$log")

cat <<EOF

  The password is:  ${bold}lumo${plain}

  A "TestFenster" message appears whenever a simulated input changes; close it with OK.
  Change an input yourself:  $build/torvek-boardsim --tell $control "input 1 open"
  To stop: click QUIT in the client (or close its window); the simulator stops with it.
           Ctrl+C here stops both.

EOF
say "Opening the client ..."
"$build/torvek"
