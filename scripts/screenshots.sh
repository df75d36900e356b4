#!/usr/bin/env bash
# Takes the README's screenshots on a private X display (Xvfb with the Openbox window manager):
# the login window, the main window with live values, a "TestFenster" notification after an input
# changed, the console after a command, the main window at QT_SCALE_FACTOR=2, and the history
# window after two and a half minutes of polls every second, with the board off for a while.
# The client is the one ./run.sh builds (board on 127.0.0.1); the simulator answers it inside a
# private network namespace where one can be made, so a demo already running here is not
# disturbed, and on this machine's loopback otherwise. Anyone can rerun it:
#     scripts/screenshots.sh [OUTPUT-FOLDER, default docs/screenshots]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshots}")
build=$root/build-run
source "$root/tests/install/desktop-session.sh"
trap 'echo "screenshots.sh: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR

die() {
    echo "screenshots.sh: $*" >&2
    [ -s "$session_dir/client.log" ] && { echo "client output:" >&2; cat "$session_dir/client.log" >&2; }
    exit 1
}

if [ -z "${TORVEK_PRIVATE_NETWORK:-}" ]; then
    "$root/run.sh" --build-only
    extra=()
    for p in imagemagick openbox x11-xserver-utils; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || extra+=("$p")
    done
    if [ ${#extra[@]} -gt 0 ]; then
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${extra[@]}"
    fi
fi
in_private_network 127.0.0.1 "$root/scripts/$(basename "$0")" "$out" ||
    echo "No private network namespace here: the simulator listens on this machine's loopback."
[ -z "${TORVEK_PRIVATE_NETWORK:-}" ] || setup_private_network 127.0.0.1

host=$(sed -n 's/^TORVEK_BOARD_HOST:STRING=//p' "$build/CMakeCache.txt")
port=$(sed -n 's/^TORVEK_BOARD_PORT:STRING=//p' "$build/CMakeCache.txt")
case $host in 127.*) ;; *) echo "screenshots.sh: $build is built for $host, not for this machine" >&2; exit 1 ;; esac
mkdir -p "$out"

# ImageMagick's import and convert; some machines put a stand-in named convert first in PATH.
import=/usr/bin/import convert=/usr/bin/convert

shot_frame() {   # shot_frame WINDOW FILE: the window with its title bar
    sleep 0.5
    "$import" -frame -window "$1" "$out/$2"
    echo "  $2"
}

shot_client() {   # shot_client WINDOW FILE CROP: part of the window's client area
    sleep 0.5
    "$import" -window "$1" -crop "$3" +repage "$out/$2"
    echo "  $2"
}

shot_screen() {   # shot_screen FILE
    sleep 0.5
    "$import" -window root "$out/$1"
    echo "  $1"
}

# start_desktop SIZE: a display with a window manager (title, window menu and close box, as the
# login window has them) and a calm background.
start_desktop() {
    start_display "$1"
    sed 's|<titleLayout>.*</titleLayout>|<titleLayout>NLC</titleLayout>|' /etc/xdg/openbox/rc.xml >"$session_dir/openbox.xml"
    openbox --sm-disable --config-file "$session_dir/openbox.xml" >"$session_dir/openbox.log" 2>&1 &
    session_pids+=($!)
    wait_until "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window" 50
    xsetroot -solid '#3b5b73'
}

# start_board: the simulator, with readings that show every colour: relays 1 and 3 on, analog
# inputs at 2,50 and 3,84 V, digital input 1 closed and 2 open.
start_board() {
    start_simulator "$build/torvek-boardsim" --host "$host" --port "$port" --control-port 0
    control=$(sed -n 's/.*control on [0-9.]*:\([0-9]*\).*/\1/p' "$session_dir/simulator.log")
    local line
    for line in "relay 1 on" "relay 3 on" "adc 1 512" "adc 2 787" "input 1 closed" "input 2 open"; do tell "$line"; done
}
tell() { "$build/torvek-boardsim" --tell "$control" "$1" >/dev/null; }

# log_in SCALE: starts the client and logs in; the main window's id in main.
log_in() {
    local scale=$1 login
    QT_SCALE_FACTOR=$scale start_client "$build/torvek"
    login=$(find_window 'AVR-NET-IO: Passwortabfrage') || die "the login window did not appear"
    type_into "$login" lumo
    [ "$scale" = 1 ] && shot_frame "$login" login.png
    click "$login" $((80 * scale)) $((50 * scale))          # "Anmelden"
    main=$(find_window 'AVR-NET-IO-Torvek V[0-9.]+') || die "the main window did not appear"
}

quit_client() {   # quit_client MAIN-WINDOW SCALE
    click "$1" $((205 * $2)) $((540 * $2))                  # "QUIT"
    wait_client_end 20 || die "the client did not end after QUIT"
}

echo "Screenshots into $out:"
begin_session
start_board
start_desktop 640x720
log_in 1
sleep 2                                                     # the first poll of the loop
shot_frame "$main" main-window.png

click "$main" 110 280                                       # the command field
type_into "$main" VERSION
click "$main" 265 280                                       # "Befehl Senden"
shot_client "$main" console.png 420x140+0+245

tell "input 1 open"
note=$(find_window TestFenster 30) || die "no notification appeared"
shot_screen notification.png
xdotool windowfocus --sync "$note" key Return
quit_client "$main" 1
end_session

begin_session
start_board
start_desktop 1000x1300
log_in 2
sleep 2
shot_frame "$main" main-window-scale2.png
quit_client "$main" 2
end_session

# close_notifications: the operator, closing each "TestFenster" as it comes, for the client
# stands still while one is open.
close_notifications() {
    local note
    while sleep 0.2; do
        note=$(xdotool search --onlyvisible --name '^TestFenster$' 2>/dev/null | head -n 1) || true
        [ -z "$note" ] || xdotool windowfocus --sync "$note" key Return 2>/dev/null || true
    done
}

# readings_at SECOND: analog input 1 climbs and falls, input 2 drifts down.
readings_at() {
    tell "adc 1 $((100 + 9 * (50 - (($1 + 20) % 100 - 50) ** 2 / 50)))"
    tell "adc 2 $((500 - 2 * $1))"
}

# The history: two and a half minutes of polls every second, the analog inputs changing every
# second, the digital inputs and relays now and then, and the board off for 20 seconds.
begin_session
start_board
readings_at 0
start_desktop 1400x760
log_in 1
click "$main" 230 223                                       # the interval slider: paged up,
xdotool key Home                                            # then back to 1 second
close_notifications &
session_pids+=($!)
for ((t = 0; t < 150; t++)); do
    readings_at "$t"
    case $t in
        15) tell "relay 2 on" ;;
        30) tell "input 1 open" ;;
        45) tell "relay 1 off" ;;
        60) tell "input 2 closed" ;;
        75) tell "fault off" ;;
        95) tell "fault none" ;;
        105) tell "relay 4 on" ;;
        120) tell "input 1 closed" ;;
        135) tell "relay 3 off" ;;
    esac
    sleep 1
done
sleep 2                                                     # the last change's notification
xdotool windowactivate --sync "$main" key ctrl+h
history=$(find_window 'AVR-NET-IO-Torvek V[0-9.]+ - Verlauf') || die "the history window did not appear"
xdotool mousemove --sync --window "$history" 710 300        # the readout: a poll 2 minutes back
sleep 1.5                                                   # the next poll is drawn
shot_frame "$history" history.png
xdotool windowactivate --sync "$main"                       # from under the history window
quit_client "$main" 1
end_session
