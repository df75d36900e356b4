#!/usr/bin/env bash
# Builds the client for the simulator on this machine, starts the simulator and opens the client.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the client needs a desktop session." >&2
    exit 1
fi

host=127.0.0.1
port=${TORVEK_DEMO_PORT:-50290}
scripts/install-deps.sh
echo "Building the client for the simulator on $host:$port (the first build takes a few minutes) ..."
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DTORVEK_BUILD_TESTS=OFF \
    -DTORVEK_BOARD_HOST="$host" -DTORVEK_BOARD_PORT="$port" >/dev/null
cmake --build build-run -j "$(nproc)"

build-run/torvek-boardsim --host "$host" --port "$port" --demo &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
sleep 0.3
if ! kill -0 "$sim" 2>/dev/null; then
    echo "run.sh: the simulator did not start (is port $port taken? set TORVEK_DEMO_PORT)." >&2
    exit 1
fi

echo "Simulator on $host:$port in demo mode. The password is: lumo"
echo "Close the client (QUIT) to stop both."
build-run/torvek
