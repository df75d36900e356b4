#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the INSTALLED client under a headless
# weston, as a Wayland desktop would: the login window appears natively (what the program chooses
# under Wayland), named after the desktop entry, and through XWayland where the Wayland display
# does not answer or QT_QPA_PLATFORM=xcb asks for it; a start of the program's own choosing
# prints nothing on standard error. Then the maximise probe asks native windows to maximise, as
# Qt's own title bar does, and the program must go on. The client never gets past the login, so
# it connects nowhere.
#   wayland-session.sh BUILD-DIR CMAKE PROBE
set -euo pipefail
build=$1 cmake=$2 probe=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-session.sh"

begin_session
prefix=$session_dir/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
app_id=$(basename "$prefix"/share/applications/*.desktop .desktop)

fail() {
    echo "FAIL: $*" >&2
    for log in weston client client-errors probe; do
        [ -s "$session_dir/$log.log" ] && { echo "--- $log output:" >&2; cat "$session_dir/$log.log" >&2; }
    done
    exit 1
}

for tool in weston weston-debug Xwayland xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done

# weston's own runtime folder, private to this session; XWayland needs the X socket folder.
export XDG_RUNTIME_DIR=$session_dir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

socket=torvek-$$
weston --backend=headless-backend.so --socket="$socket" --width=1024 --height=768 \
    --idle-time=0 --xwayland --debug >"$session_dir/weston.log" 2>&1 &
weston_pid=$!
session_pids+=("$weston_pid")
wait_until "[ -S '$XDG_RUNTIME_DIR/$socket' ] || ! kill -0 $weston_pid 2>/dev/null" 300
kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
wait_until "grep -q 'xserver listening on display' '$session_dir/weston.log'" 300 ||
    fail "weston's XWayland did not start"
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$session_dir/weston.log" | head -n 1)
export WAYLAND_DISPLAY=$socket
echo "weston on $WAYLAND_DISPLAY, XWayland on $xdisplay"

# The top-level windows weston shows, one line each.
scene_windows() {
    timeout 10 weston-debug scene-graph 2>/dev/null | grep -o "top-level window '.*'[^,]*" || true
}

# start_client_here ENV...: the installed client with the given environment; its id in client_pid.
start_client_here() {
    env "$@" "$prefix/bin/torvek" --host 127.0.0.1 --port 9 \
        >"$session_dir/client.log" 2>"$session_dir/client-errors.log" &
    client_pid=$!
    session_pids+=("$client_pid")
}

stop_client() {
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended by itself"
    kill "$client_pid"
    wait "$client_pid" 2>/dev/null || true
}

title='AVR-NET-IO: Passwortabfrage'

# Nothing on standard error: no warning about a platform tried before the one that works.
quiet_start() {
    [ ! -s "$session_dir/client-errors.log" ] || fail "the client wrote to standard error"
}

# Natively: weston names the window's application id, which must be the desktop entry's.
start_client_here DISPLAY="$xdisplay"
wait_until "scene_windows | grep -qF \"'$title' of $app_id\"" 300 ||
    { scene_windows >&2; fail "no native login window named $app_id"; }
quiet_start
echo "the login window appeared natively, as $app_id, with nothing on standard error"
stop_client

# Through XWayland where the Wayland display does not answer, and where the user asks for it.
for setting in WAYLAND_DISPLAY=torvek-gone-$$ QT_QPA_PLATFORM=xcb; do
    start_client_here DISPLAY="$xdisplay" "$setting"
    DISPLAY=$xdisplay find_window "$title" 30 >/dev/null || fail "no login window through XWayland with $setting"
    wait_until "scene_windows | grep -qF \"'$title'\"" 100 || fail "weston does not show the XWayland window"
    [ "$setting" = QT_QPA_PLATFORM=xcb ] || quiet_start
    echo "the login window appeared through XWayland with $setting"
    stop_client
done

# What Qt's Wayland and EGL libraries keep until the end is theirs, not the probe's to report.
# A protocol error ends the probe at once with status 1, which fails the test. A probe that hangs
# (seen once in about twenty loaded runs, before its first step had printed anything) is ended
# after a minute and run once more; a second hang fails the test.
run_probe() {
    QT_QPA_PLATFORM=wayland ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        timeout 60 "$probe" >"$session_dir/probe.log" 2>&1
}
status=0
run_probe || status=$?
if [ "$status" -eq 124 ]; then
    echo "the maximise probe hung; its output:"; cat "$session_dir/probe.log"; echo "running it again"
    status=0
    run_probe || status=$?
fi
[ "$status" -eq 0 ] || fail "the maximise probe ended with status $status"
cat "$session_dir/probe.log"
echo "native windows asked to maximise left the program running"
