#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the INSTALLED client once on a real X
# display (Xvfb, Qt's xcb platform), inside a private network namespace where the simulator
# listens at the client's built-in board address. Widget tests run offscreen; this one finds
# what only a real display shows: a missing platform plugin, a crash while creating a window.
#   launch-installed.sh BUILD-DIR CMAKE HOST PORT cancel|connect|options
#     cancel:  the login window appears; "Abbrechen" ends the program with status 0.
#     connect: the password opens the main window; "QUIT" ends the program with status 0.
#     options: as connect, with the simulator at a port the system picks and the client told
#              where with --host HOST --port PORT.
# Exit status 77 (skipped) where no private network namespace can be made: the client is never
# started on the real network.
set -euo pipefail
build=$1 cmake=$2 host=$3 port=$4 mode=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-session.sh"

in_private_network "$host" "$here/$(basename "$0")" "$@" ||
    { echo "SKIP: no private network namespace can be made here"; exit 77; }
setup_private_network "$host" ||
    { echo "SKIP: the private network namespace cannot carry $host"; exit 77; }

begin_session
prefix=$session_dir/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    for log in client simulator xvfb; do
        [ -s "$session_dir/$log.log" ] && { echo "--- $log output:" >&2; cat "$session_dir/$log.log" >&2; }
    done
    echo "--- windows on display ${DISPLAY:-(none)}:" >&2
    xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
    exit 1
}

allow=()
case $host in 127.*) ;; *) allow=(--allow-non-loopback) ;; esac
start_display 1024x768
client_args=()
if [ "$mode" = options ]; then
    start_simulator "$prefix/bin/torvek-boardsim" --host "$host" --port 0 --verbose "${allow[@]}"
    port=$(sed -n 's/.*board on [0-9.]*:\([0-9]*\).*/\1/p' "$session_dir/simulator.log")
    client_args=(--host "$host" --port "$port")
    echo "simulator on $host:$port"
else
    start_simulator "$prefix/bin/torvek-boardsim" --host "$host" --port "$port" "${allow[@]}"
fi
start_client "$prefix/bin/torvek" "${client_args[@]}"

login=$(find_window 'AVR-NET-IO: Passwortabfrage') || fail "the login window did not appear"
echo "login window $login appeared"
case $mode in
cancel)
    click "$login" 170 50                       # "Abbrechen"
    ;;
connect | options)
    type_into "$login" lumo
    click "$login" 80 50                        # "Anmelden"
    main=$(find_window 'AVR-NET-IO-Torvek V[0-9.]+') || fail "the main window did not appear"
    echo "main window $main appeared"
    if [ "$mode" = options ]; then
        grep -qi "command \"getstatus\"" "$session_dir/simulator.log" || fail "the simulator saw no poll"
        echo "the simulator at the port given on the command line answered the client"
    fi
    click "$main" 205 540                       # "QUIT"
    ;;
*) fail "unknown mode $mode" ;;
esac

wait_client_end 20 || fail "the client did not end"
[ "$client_status" -eq 0 ] || fail "the client ended with status $client_status"
echo "the client ended with status 0"
