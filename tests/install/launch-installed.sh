#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the INSTALLED client once on a real X
# display (Xvfb, Qt's xcb platform), inside a private network namespace where the simulator
# listens at the client's built-in board address. Widget tests run offscreen; this one finds
# what only a real display shows: a missing platform plugin, a crash while creating a window.
#   launch-installed.sh BUILD-DIR CMAKE HOST PORT cancel|connect|options|silent-ping|bad-settings
#                       [WM-PING]
#     cancel:      the login window appears; "Abbrechen" ends the program with status 0.
#     connect:     the password opens the main window; "QUIT" ends the program with status 0.
#     options:     as connect, with the simulator at a port the system picks and the client told
#                  where with --host HOST --port PORT.
#     silent-ping: as connect, but first the board falls silent in the middle of the session,
#                  and while a poll waits for it the main window answers every ping of the
#                  desktop (sent by the WM-PING helper, as a window manager does) in time.
#     bad-settings: a settings file with a bad port: an "AVR-NET-IO: Problem" window instead of
#                  the login, and once it is closed the client ends with status 2, its standard
#                  error naming the file's line.
# Exit status 77 (skipped) where no private network namespace can be made: the client is never
# started on the real network.
set -euo pipefail
build=$1 cmake=$2 host=$3 port=$4 mode=$5 wm_ping=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-session.sh"

installed_session "$host" "$build" "$cmake" "$here/$(basename "$0")" "$@"

fail() {
    echo "FAIL: $*" >&2
    show_session client simulator xvfb
    exit 1
}

tell() { "$simulator" --tell "$control_port" "$1"; }
commands_received() { tell status | sed -n 's/^commands: //p'; }

# Logs in and waits for the main window; its id in main.
open_main_window() {
    type_into "$login" lumo
    click "$login" 80 50                        # "Anmelden"
    main=$(find_window 'AVR-NET-IO-Torvek V[0-9.]+') || fail "the main window did not appear"
    echo "main window $main appeared"
}

# Clicks "QUIT" and waits up to $1 seconds for the end. On a busy machine the silent poll can
# end before the click and show what it read as a change in a "TestFenster" message, which holds
# the main window's input until it is closed: then the message is closed and QUIT clicked again.
quit_main_window() {
    local round box
    for round in 1 2 3; do
        click "$main" 205 540                   # "QUIT"
        wait_client_end "$1" && return 0
        box=$(xdotool search --onlyvisible --name '^TestFenster$' 2>/dev/null | head -n 1) || true
        [ -n "$box" ] || return 1
        echo "a poll's message was open at the click (round $round); closing it"
        xdotool windowfocus --sync "$box" key Return || return 1
    done
    return 1
}

allow=()
case $host in 127.*) ;; *) allow=(--allow-non-loopback) ;; esac
start_display 1024x768
simulator=$prefix/bin/torvek-boardsim
client_args=()
if [ "$mode" = options ]; then
    start_simulator "$simulator" --host "$host" --port 0 --control-port 0 --verbose "${allow[@]}"
    port=$(sed -n 's/.*board on [0-9.]*:\([0-9]*\).*/\1/p' "$session_dir/simulator.log")
    client_args=(--host "$host" --port "$port")
    echo "simulator on $host:$port"
else
    start_simulator "$simulator" --host "$host" --port "$port" --control-port 0 "${allow[@]}"
fi
control_port=$(sed -n 's/.*control on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$session_dir/simulator.log")
if [ "$mode" = bad-settings ]; then
    conf=$session_dir/config/torvek/torvek.conf
    mkdir -p "$(dirname "$conf")"
    printf '# the board\nport = 0\n' >"$conf"
fi
start_client "$prefix/bin/torvek" "${client_args[@]}"

if [ "$mode" = bad-settings ]; then
    problem=$(find_window 'AVR-NET-IO: Problem') || fail "no problem window for the bad settings file"
    ! xdotool search --onlyvisible --name '^AVR-NET-IO: Passwortabfrage$' >/dev/null 2>&1 ||
        fail "the login window opened"
    xdotool windowfocus --sync "$problem" key Return
    wait_client_end 20 || fail "the client did not end after the problem window"
    [ "$client_status" -eq 2 ] || fail "the client ended with status $client_status, not 2"
    grep -qxF "torvek: $conf, line 2: port wants a port number from 1 to 65535, not \"0\"" \
        "$session_dir/client.log" || fail "standard error does not name the bad line"
    echo "the problem window came instead of the login; the client ended with status 2"
    exit 0
fi

login=$(find_window 'AVR-NET-IO: Passwortabfrage') || fail "the login window did not appear"
echo "login window $login appeared"
end_within=20
case $mode in
cancel)
    click "$login" 170 50                       # "Abbrechen"
    ;;
connect | options)
    open_main_window
    if [ "$mode" = options ]; then
        # The initial poll starts once the main window is up: wait for it, however busy the machine.
        wait_until "grep -qi 'command \"getstatus\"' '$session_dir/simulator.log'" 300 ||
            fail "the simulator saw no poll"
        echo "the simulator at the port given on the command line answered the client"
    fi
    click "$main" 205 540                       # "QUIT"
    ;;
silent-ping)
    [ -x "$wm_ping" ] || fail "no ping helper given"
    open_main_window
    tell "fault silent" >/dev/null || fail "the simulator did not take the fault"
    # A command that reached the board after the fault is one the client now waits for in vain.
    silent_from=$(commands_received) || fail "the simulator did not tell its status"
    wait_until '[ "$(commands_received)" -gt "$silent_from" ] 2>/dev/null' 300 ||
        fail "no command reached the silent board"
    echo "the board is silent; commands received: $silent_from, then $(commands_received)"
    "$wm_ping" "$main" --count 6 --every 500 --within 2000 ||
        fail "the main window did not answer every ping while the board was silent"
    echo "commands received after the pings: $(commands_received)"
    # "QUIT", as a rule in the middle of the silent poll; within less than the rest of that poll.
    quit_main_window 10 || fail "the client did not end"
    ;;
*) fail "unknown mode $mode" ;;
esac

if [ "$mode" != silent-ping ]; then
    wait_client_end "$end_within" || fail "the client did not end"
fi
[ "$client_status" -eq 0 ] || fail "the client ended with status $client_status"
echo "the client ended with status 0"
