#!/usr/bin/env bash
# The desktop's notifications of the INSTALLED client on a real X display (Xvfb, no window
# manager), with a private session bus of the test's own, inside a private network namespace
# with the simulator on 127.0.0.1. The test's bus, runtime folder and settings folders replace
# the machine's (start_client): the desktop's bus of the machine is never reached.
#   desktop-notifications.sh BUILD-DIR CMAKE RECORDER service|no-service
#     service:    a notification service of ours records every Notify call. With the focus on a
#                 window of another client, an input change gives one call with the expected
#                 summary, body, icon and hints, and its "TestFenster" window; with the main
#                 window active, the change gives its window and no call.
#     no-service: the bus has no notification service. With the focus elsewhere, the input
#                 change still opens its "TestFenster" window, and once it is closed the polls
#                 go on at their interval.
#   The board's loss, with the focus elsewhere: the board is switched off until its notice
#   comes (critical, the first call, so the service gave it id 1), then
#     lost-back-active:    with the main window active the board comes back: the return is not
#                          handed on and the kept notice is closed (CLOSE 1) before QUIT.
#     lost-back-elsewhere: with the focus still elsewhere the board comes back: its return
#                          replaces id 1, and nothing is left to close at the end.
#     lost-quit:           QUIT while the board is still off: the notice is closed (CLOSE 1)
#                          as the client ends.
#   Every "TestFenster" window that opens is closed again.
# Exit status 77 (skipped) where no private network namespace can be made.
set -euo pipefail
build=$1 cmake=$2 recorder=$3 mode=$4
host=127.0.0.1
tab=$'\t'
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-session.sh"

installed_session "$host" "$build" "$cmake" "$here/$(basename "$0")" "$@"
record=$session_dir/notify.log
: >"$record"

fail() {
    echo "FAIL: $*" >&2
    for log in client simulator recorder xvfb; do
        [ -s "$session_dir/$log.log" ] && { echo "--- $log output:" >&2; cat "$session_dir/$log.log" >&2; }
    done
    echo "--- Notify calls:" >&2
    cat "$record" >&2
    exit 1
}

tell() { "$simulator" --tell "$control_port" "$1"; }
polls_received() { grep -ci 'command "getstatus"' "$session_dir/simulator.log" || true; }
calls() { wc -l <"$record"; }
closes() { grep -c "^CLOSE$tab" "$record" || true; }

# The bus: its address is the recorder's first line.
service=()
[ "$mode" = no-service ] && service=(--no-service)
TMPDIR=$session_dir "$recorder" "$record" "${service[@]}" >"$session_dir/recorder.log" 2>&1 &
session_pids+=($!)
wait_until "[ -s '$session_dir/recorder.log' ]" 300 || fail "the private bus did not start"
session_bus=$(head -n 1 "$session_dir/recorder.log")
case $session_bus in unix:*) ;; *) fail "the recorder gave no bus address" ;; esac
echo "private bus at $session_bus"

start_display 1024x768
simulator=$prefix/bin/torvek-boardsim
start_simulator "$simulator" --host "$host" --port 0 --control-port 0 --verbose
port=$(sed -n 's/.*board on [0-9.]*:\([0-9]*\).*/\1/p' "$session_dir/simulator.log")
control_port=$(sed -n 's/.*control on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$session_dir/simulator.log")
start_client "$prefix/bin/torvek" --host "$host" --port "$port"

login=$(find_window 'AVR-NET-IO: Passwortabfrage') || fail "the login window did not appear"
type_into "$login" lumo
click "$login" 80 50                            # "Anmelden"
main=$(find_window 'AVR-NET-IO-Torvek V[0-9.]+') || fail "the main window did not appear"
wait_until '[ "$(polls_received)" -ge 2 ]' 300 || fail "the loop's first poll did not come"
echo "main window $main; polls so far: $(polls_received)"

# Another client's window takes the focus, as when the operator works in another program.
xmessage -name other-program "another program" >/dev/null 2>&1 &
session_pids+=($!)
other=$(find_window 'other-program') || fail "the other program's window did not appear"
xdotool windowfocus --sync "$other"
echo "the focus is on window $other of another client"

# close_note WHAT: the "TestFenster" window that WHAT opened appears and is closed again; the
# polls received until then in closed_at.
close_note() {
    note=$(find_window TestFenster 60) || fail "no TestFenster window after $1"
    closed_at=$(polls_received)
    xdotool windowfocus --sync "$note" key Return
    wait_until "! xdotool search --onlyvisible --name '^TestFenster\$' >/dev/null 2>&1" 300 ||
        fail "the TestFenster window after $1 did not close"
}

# change INPUT STATE: the input changes on the board; its "TestFenster" window opens and is
# closed again; prints nothing.
change() {
    tell "input $1 $2" >/dev/null || fail "the simulator did not take the input"
    close_note "input $1 $2"
}

stamp_re='[0-9]{2}\.[0-9]{2}\.[0-9]{4} / [0-9]{2}:[0-9]{2}:[0-9]{2}'
names_re="org\.torvek\.Torvek${tab}torvek"

# The board is switched off (the focus elsewhere) until its loss is on the desktop: the first
# call, critical, replacing nothing; the service numbers its notices from 1.
lose_board() {
    tell "fault off" >/dev/null || fail "the simulator did not take the fault"
    wait_until '[ "$(calls)" -ge 1 ]' 600 || fail "no Notify call for the board's loss"
    line=$(head -n 1 "$record")
    [[ $line =~ ^AVR-NET-IO\ \(${stamp_re}\ -\ keine\ Verbindung\ zum\ Board\)${tab}[^${tab}]*${tab}${names_re}${tab}0${tab}2${tab} ]] ||
        fail "the first call is not the board's loss, critical: $line"
    echo "the board's loss on the desktop: $line"
    close_note "the board's loss"
}

summary_re='AVR-NET-IO \('"$stamp_re"' - .Digital 1. OFFEN\)'
body_re='Am [0-9.]{10} um [0-9:]{8} hat das AVR-NET-IO-Board von Digital-Eingang Nr\. 1 = .Digital 1. den Befehl .OFFEN. empfangen!'
case $mode in
service)
    change 1 open
    wait_until '[ "$(calls)" -ge 1 ]' 100 || fail "no Notify call while the focus was elsewhere"
    [ "$(calls)" -eq 1 ] || fail "expected one Notify call, got $(calls)"
    line=$(head -n 1 "$record")
    [[ $line =~ ^${summary_re}${tab}${body_re}${tab}org\.torvek\.Torvek${tab}torvek${tab}0${tab}1${tab}org\.torvek\.Torvek${tab}susssasa\{sv\}i$ ]] ||
        fail "the Notify call is not the expected one: $line"
    echo "one Notify call: $line"

    xdotool windowfocus --sync "$main"
    change 1 closed
    # The window of that change is closed, so its poll was judged and dispatched: no call.
    [ "$(calls)" -eq 1 ] || fail "a Notify call with the main window active: $(tail -n 1 "$record")"
    echo "with the main window active the change gave its window and no Notify call"
    ;;
no-service)
    change 1 open
    wait_until "[ \"\$(polls_received)\" -gt $closed_at ]" 250 ||
        fail "no poll within 25 s after the window was closed (interval 10 s)"
    echo "the window opened without a service, and the next poll came after it"
    ;;
lost-back-active)
    lose_board
    xdotool windowfocus --sync "$main"
    tell "fault none" >/dev/null || fail "the simulator did not take the fault"
    close_note "the board's return"
    wait_until "grep -qx 'CLOSE${tab}1' '$record'" 100 ||
        fail "the kept notice was not closed when the board came back to the active main window"
    grep -q 'wiederhergestellt' "$record" && fail "the return was handed on to the desktop"
    echo "the board came back to the active main window: its notice was closed, none added"
    ;;
lost-back-elsewhere)
    lose_board
    xdotool windowfocus --sync "$other"   # the message window may have moved it
    tell "fault none" >/dev/null || fail "the simulator did not take the fault"
    wait_until '[ "$(calls)" -ge 2 ]' 600 || fail "no Notify call for the board's return"
    line=$(sed -n 2p "$record")
    [[ $line =~ ^AVR-NET-IO\ \(${stamp_re}\ -\ Verbindung\ zum\ Board\ wiederhergestellt\)${tab}[^${tab}]*${tab}${names_re}${tab}1${tab}1${tab} ]] ||
        fail "the second call is not the board's return in place of its loss: $line"
    echo "the board's return in place of its loss: $line"
    close_note "the board's return"
    ;;
lost-quit)
    lose_board
    ;;
*) fail "unknown mode $mode" ;;
esac

click "$main" 205 540                           # "QUIT"
wait_client_end 20 || fail "the client did not end"
[ "$client_status" -eq 0 ] || fail "the client ended with status $client_status"
echo "the client ended with status 0"

case $mode in
lost-back-active)
    [ "$(closes)" -eq 1 ] || fail "expected one CloseNotification call, got $(closes)"
    ;;
lost-back-elsewhere)
    [ "$(closes)" -eq 0 ] || fail "a CloseNotification call with nothing kept"
    ;;
lost-quit)
    # The close was on the bus before the client left it; the service takes it in its turn.
    wait_until "grep -qx 'CLOSE${tab}1' '$record'" 50 ||
        fail "the board's loss was not closed when the client ended"
    [ "$(closes)" -eq 1 ] || fail "expected one CloseNotification call, got $(closes)"
    echo "the board's loss was closed as the client ended"
    ;;
esac
