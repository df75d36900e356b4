# Shell helpers to drive torvek on a private X display, sourced by the install tests and by
# scripts/screenshots.sh. They start only processes whose ids they keep, and end_session stops
# exactly those.

session_dir=""
session_pids=()

begin_session() {
    session_dir=$(mktemp -d "${TMPDIR:-/tmp}/torvek-session.XXXXXX")
    trap end_session EXIT
}

end_session() {
    local pid
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    session_pids=()
    [ -n "$session_dir" ] && rm -rf "$session_dir"
    session_dir=""
}

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_until() {
    local tries=$2
    while ! eval "$1"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# show_session LOG...: for a failure's report, on standard error: each of the session's named
# logs ($session_dir/LOG.log) that is not empty, then the windows on the display.
show_session() {
    local log
    for log in "$@"; do
        [ -s "$session_dir/$log.log" ] && { echo "--- $log output:" >&2; cat "$session_dir/$log.log" >&2; }
    done
    echo "--- windows on display ${DISPLAY:-(none)}:" >&2
    xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
}

# start_display WIDTHxHEIGHT: Xvfb, reachable only through its socket, and answering when this
# returns. Left to choose a free number itself, Xvfb looks only at the sockets of its own network
# namespace, so displays in two namespaces could both take :0 and the later one would unlink the
# earlier one's socket file; a random number held by its lock file in /tmp cannot clash that way.
# Each attempt gets a file of its own for the number Xvfb writes once it listens, made here
# before Xvfb starts: the shell opens a background job's redirections only when the job runs,
# so a shared file could be missing at the first look, or still hold the number of an attempt
# that was given up, and a display that is not there yet would pass for ready.
start_display() {
    local attempt number pid ready
    for attempt in 1 2 3 4 5; do
        number=$(( 100 + (RANDOM * 32768 + RANDOM) % 30000 ))
        ready=$session_dir/display-$attempt
        : >"$ready"
        Xvfb ":$number" -displayfd 3 -nolisten tcp -noreset -screen 0 "${1}x24" \
            3>"$ready" 2>"$session_dir/xvfb-$attempt.log" &
        pid=$!
        wait_until "grep -q '^$number\$' '$ready' || ! kill -0 $pid 2>/dev/null" 300
        if kill -0 "$pid" 2>/dev/null && grep -q "^$number\$" "$ready" &&
            DISPLAY=":$number" timeout 20 xdpyinfo >/dev/null 2>&1; then
            session_pids+=("$pid")
            ln -sf "xvfb-$attempt.log" "$session_dir/xvfb.log"
            DISPLAY=":$number"
            export DISPLAY
            unset WAYLAND_DISPLAY
            return 0
        fi
        echo "start_display: Xvfb :$number (attempt $attempt) did not come up; trying another number" >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    cat "$session_dir"/xvfb-*.log >&2
    return 1
}

# start_simulator PROGRAM ARGS...: starts it and waits until it listens.
start_simulator() {
    "$@" >"$session_dir/simulator.log" 2>&1 &
    session_pids+=($!)
    wait_until "grep -q 'board on' '$session_dir/simulator.log'" 100 || { cat "$session_dir/simulator.log" >&2; return 1; }
}

# start_client PROGRAM [ARGS...]: the client on the real xcb platform; its id in client_pid.
# Its settings folders ($session_dir/config, $session_dir/config-system) and runtime folder are
# the session's, and its session bus is $session_bus (none unless a test starts one): nothing
# of the machine's own settings or desktop is reached.
start_client() {
    mkdir -p "$session_dir/config" "$session_dir/config-system"
    mkdir -p -m 700 "$session_dir/runtime"
    QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$session_dir/config" \
        XDG_CONFIG_DIRS="$session_dir/config-system" XDG_RUNTIME_DIR="$session_dir/runtime" \
        DBUS_SESSION_BUS_ADDRESS="${session_bus:-}" "$@" >"$session_dir/client.log" 2>&1 &
    client_pid=$!
    session_pids+=("$client_pid")
}

# find_window TITLE-REGEX [SECONDS]: prints the id of the first visible window whose whole title
# matches, waiting for it to appear. A search fails now and then when a window goes away while
# it is being looked at (the connecting window, a closed message), so it is simply asked again.
find_window() {
    local tries=$(( ${2:-20} * 10 )) found
    while [ "$tries" -gt 0 ]; do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# click WINDOW X Y: a left click at a point of the window, in device pixels.
click() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# type_into WINDOW TEXT: gives the window the keyboard focus and types the text. Under a window
# manager the window is first framed by it and then activated through it, so that the manager's
# own focus change cannot take keys away halfway.
type_into() {
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        wait_until "xprop -id $1 _NET_FRAME_EXTENTS 2>/dev/null | grep -q =" 50
        xdotool windowactivate --sync "$1"
    else
        xdotool windowfocus --sync "$1"
    fi
    xdotool type --delay 40 "$2"
}

# wait_client_end SECONDS: waits for the client to end; its exit status in client_status.
wait_client_end() {
    local tries=$(( $1 * 10 ))
    while kill -0 "$client_pid" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
    client_status=0
    wait "$client_pid" || client_status=$?
}

# in_private_network SCRIPT ARGS...: runs again inside a private network namespace with the given
# address on its loopback (as root, or through a user namespace). Returns 77 where none can be made.
in_private_network() {
    local address=$1; shift
    if [ "${TORVEK_PRIVATE_NETWORK:-}" = "$address" ]; then return 0; fi
    local how
    if unshare -n true 2>/dev/null; then how=(unshare -n)
    elif unshare -rn true 2>/dev/null; then how=(unshare -rn)
    else return 77
    fi
    TORVEK_PRIVATE_NETWORK=$address exec "${how[@]}" "$@"
}

# Inside the namespace: brings up the loopback with the address; fails unless the loopback is the
# only link, so nothing can leave the machine.
setup_private_network() {
    [ -n "${TORVEK_PRIVATE_NETWORK:-}" ] || return 1
    [ "$(ip -o link show | wc -l)" -eq 1 ] || return 1
    ip link set lo up || return 1
    case $1 in 127.*) ;; *) ip addr add "$1/32" dev lo || return 1 ;; esac
}

# installed_session HOST BUILD-DIR CMAKE SCRIPT ARGS...: for a test script that starts the
# installed programs: runs SCRIPT ARGS again inside a private network namespace with HOST on its
# loopback (exit status 77, skipped, where none can be made: the client never reaches the real
# network), then begins a session and installs the build into $prefix.
installed_session() {
    local host=$1 build=$2 cmake=$3; shift 3
    in_private_network "$host" "$@" ||
        { echo "SKIP: no private network namespace can be made here"; exit 77; }
    setup_private_network "$host" ||
        { echo "SKIP: the private network namespace cannot carry $host"; exit 77; }
    begin_session
    prefix=$session_dir/prefix
    "$cmake" --install "$build" --prefix "$prefix" >/dev/null
}
