#!/usr/bin/env bash
# The message window under a real X11 window manager on Xvfb. The probe (MessageWorkspaceProbe)
# opens the main window and shows a "TestFenster" message through the program's own windowing,
# once per case, with the main window
#   shown:           on the workspace the operator looks at: the box there, no attention asked;
#   minimised:       minimised: the box on the current workspace, the main window demands
#                    attention;
#   other-workspace: on workspace 2 while the operator looks at workspace 1: likewise.
# In every case the box is modal and the probe's showMessage returns only once it is closed.
#   message-workspace.sh openbox|xfwm4|metacity PROBE
# Exit status 77 (skipped) only where the window manager cannot be started.
set -euo pipefail
wm=$1 probe=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop-session.sh"

fail() {
    echo "FAIL ($wm): $*" >&2
    show_session client wm bus xvfb
    exit 1
}

skip() {
    echo "SKIP: $*"
    [ -s "$session_dir/wm.log" ] && cat "$session_dir/wm.log"
    exit 77
}

# cardinal WINDOW|-root PROPERTY: the property's number, or nothing while it is not set.
cardinal() {
    local where=(-id "$1")
    [ "$1" = -root ] && where=(-root)
    xprop "${where[@]}" "$2" 2>/dev/null | sed -n 's/^[A-Z_]*(CARDINAL) = \([0-9]*\)$/\1/p'
}

# has_state WINDOW ATOM: whether the window's _NET_WM_STATE holds the atom.
has_state() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -qw "$2"
}

# A session bus of the test's own for the window manager (xfwm4 reads its settings through
# xfconfd, which the bus starts on demand), so that the machine's bus is never reached; the
# settings the window manager keeps go into the session's folder.
start_private_bus() {
    export XDG_CONFIG_HOME=$session_dir/wm-config
    mkdir -p "$XDG_CONFIG_HOME"
    dbus-daemon --session --nofork --address="unix:path=$session_dir/bus" --print-address=1 \
        >"$session_dir/bus-address" 2>"$session_dir/bus.log" &
    session_pids+=($!)
    wait_until "[ -s '$session_dir/bus-address' ]" 100 || fail "the private session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session_dir/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
}

# The window manager, running with at least three workspaces when this returns.
start_window_manager() {
    command -v "$wm" >/dev/null || skip "$wm is not installed (scripts/install-deps.sh test)"
    start_private_bus
    export NO_AT_BRIDGE=1  # no accessibility bus for the window manager's toolkit
    case $wm in
    openbox) openbox --sm-disable >"$session_dir/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$session_dir/wm.log" 2>&1 & ;;
    metacity) GSETTINGS_BACKEND=memory metacity --sm-disable --no-composite \
        >"$session_dir/wm.log" 2>&1 & ;;
    *) fail "unknown window manager $wm" ;;
    esac
    session_pids+=($!)
    wait_until "[ -n \"\$(cardinal -root _NET_CURRENT_DESKTOP)\" ]" 300 ||
        skip "$wm did not start on the display"
    if [ "$(cardinal -root _NET_NUMBER_OF_DESKTOPS)" -lt 3 ]; then
        xdotool set_num_desktops 3
        wait_until '[ "$(cardinal -root _NET_NUMBER_OF_DESKTOPS)" -ge 3 ]' 100 ||
            fail "$wm keeps fewer than three workspaces"
    fi
    echo "$wm runs with $(cardinal -root _NET_NUMBER_OF_DESKTOPS) workspaces"
}

run_case() {
    local case=$1 main box current
    xdotool set_desktop 0
    wait_until '[ "$(cardinal -root _NET_CURRENT_DESKTOP)" = 0 ]' 100 || fail "workspace 0 not shown"
    rm -f "$session_dir/in"
    mkfifo "$session_dir/in"
    exec 5<>"$session_dir/in"
    # The probe's standard input is the pipe: a background job that does not redirect its own
    # gets /dev/null.
    start_client bash -c 'exec "$0" <"$1"' "$probe" "$session_dir/in"
    main=$(find_window 'AVR-NET-IO-Torvek V1.1') || fail "$case: the main window did not appear"
    wait_until "[ -n \"\$(cardinal $main _NET_WM_DESKTOP)\" ]" 100 ||
        fail "$case: $wm did not place the main window on a workspace"
    case $case in
    shown) ;;
    minimised)
        xdotool windowminimize "$main"
        wait_until "has_state $main _NET_WM_STATE_HIDDEN" 100 || fail "$case: not minimised"
        ;;
    other-workspace)
        xdotool set_desktop_for_window "$main" 2
        wait_until '[ "$(cardinal '"$main"' _NET_WM_DESKTOP)" = 2 ]' 100 ||
            fail "$case: the main window did not go to workspace 2"
        xdotool set_desktop 1
        wait_until '[ "$(cardinal -root _NET_CURRENT_DESKTOP)" = 1 ]' 100 ||
            fail "$case: workspace 1 not shown"
        ;;
    esac
    echo "$case" >&5

    box=$(find_window TestFenster) ||
        fail "$case: no message window mapped on the workspace the operator looks at"
    current=$(cardinal -root _NET_CURRENT_DESKTOP)
    wait_until "[ -n \"\$(cardinal $box _NET_WM_DESKTOP)\" ]" 100 ||
        fail "$case: $wm did not place the message window on a workspace"
    case $(cardinal "$box" _NET_WM_DESKTOP) in
    "$current" | 4294967295) ;;
    *) fail "$case: message window on workspace $(cardinal "$box" _NET_WM_DESKTOP), operator on $current" ;;
    esac
    has_state "$box" _NET_WM_STATE_MODAL || fail "$case: the message window is not modal"
    if [ "$case" = shown ]; then
        ! has_state "$main" _NET_WM_STATE_DEMANDS_ATTENTION ||
            fail "$case: the main window in sight demands attention"
    else
        wait_until "has_state $main _NET_WM_STATE_DEMANDS_ATTENTION" 100 ||
            fail "$case: the main window does not demand attention"
    fi
    ! grep -q 'message closed' "$session_dir/client.log" ||
        fail "$case: showMessage returned while its window was open"
    echo "$case: message window on workspace $current, where the operator looks;" \
        "main window on $(cardinal "$main" _NET_WM_DESKTOP)$(has_state "$main" \
        _NET_WM_STATE_DEMANDS_ATTENTION && echo ', demanding attention')"

    xdotool windowfocus --sync "$box" key Return
    wait_client_end 20 || fail "$case: the probe did not end after the message was closed"
    [ "$client_status" -eq 0 ] || fail "$case: the probe ended with status $client_status"
    grep -q 'message closed' "$session_dir/client.log" || fail "$case: showMessage did not return"
    exec 5>&-
}

begin_session
start_display 1024x768 || fail "no X display"
start_window_manager
for case in shown minimised other-workspace; do run_case "$case"; done
echo "all cases passed under $wm"
