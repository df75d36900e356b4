# The figures of the running client, sourced by bench/run.sh inside its private network: the
# real program on a private X display (Xvfb, Qt's xcb platform), logged in with xdotool against
# the simulator, then left alone. Needs desktop-session.sh, $build, $host, $port and figure().

# What the system has counted for a process.
cpu_ticks() {   # utime + stime of /proc/PID/stat, ended threads included, in clock ticks
    sed 's/^.*) //' /proc/"$1"/stat | awk '{ print $12 + $13 }'
}
thread_ns() {   # "TID NAME NANOSECONDS" per live thread, from the scheduler's accounting
    local task
    for task in /proc/"$1"/task/*; do
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" "$(cut -d' ' -f1 "$task/schedstat")"
    done 2>/dev/null
}
wakeups() {   # context switches of the live threads
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { sum += $2 } END { print sum }'
}
rss_kib() { awk '/^VmRSS/ { print $2 }' /proc/"$1"/status; }
descriptors() { ls /proc/"$1"/fd | wc -l; }
threads() { ls /proc/"$1"/task | wc -l; }
percent_of_core() { awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.3f", ns / (s * 1e9) * 100 }'; }
at_most() { awk -v x="$1" -v g="$2" 'BEGIN { print (x <= g) ? "met" : "MISSED" }'; }
# ns_between BEFORE AFTER [NAME-REGEX]: time on a CPU of the threads alive at both ends.
ns_between() {
    awk -v only="${3:-.}" 'NR == FNR { before[$1] = $3; next }
        ($1 in before) && $2 ~ only { sum += $3 - before[$1] } END { printf "%d", sum }' "$1" "$2"
}

# log_in_client: starts the client, logs in and waits for the main window.
log_in_client() {
    start_client "$build/torvek"
    local login
    login=$(find_window 'AVR-NET-IO: Passwortabfrage') || return 1
    type_into "$login" lumo
    click "$login" 80 50                                    # "Anmelden"
    main=$(find_window 'AVR-NET-IO-Torvek V[0-9.]+') || return 1
}

quit_client() {
    click "$main" 205 540                                   # "QUIT"
    wait_client_end 20
}

# idle_figures LABEL SECONDS GOAL-OF: CPU, wake-ups, memory and descriptors of the idle client.
# GOAL-OF names the share the goal applies to: "all" threads (utime+stime of /proc/PID/stat,
# ended threads included), or the threads that "stay" (the scheduler's count for the threads
# alive at both ends, which leaves out SDL's playback threads, one per click).
idle_figures() {
    local label=$1 seconds=$2 goalOf=$3 pid=$client_pid hz
    hz=$(getconf CLK_TCK)
    sleep 12    # past the first scheduled poll and the first click, and SDL's first device scan
    local ticks0 wake0 fds0 rss0
    thread_ns "$pid" >"$session_dir/threads0"
    ticks0=$(cpu_ticks "$pid") wake0=$(wakeups "$pid") fds0=$(descriptors "$pid") rss0=$(rss_kib "$pid")
    sleep "$seconds"
    local ticks1 wake1 fds1 rss1
    thread_ns "$pid" >"$session_dir/threads1"
    ticks1=$(cpu_ticks "$pid") wake1=$(wakeups "$pid") fds1=$(descriptors "$pid") rss1=$(rss_kib "$pid")
    local all stay watch
    all=$(percent_of_core $(((ticks1 - ticks0) * 1000000000 / hz)) "$seconds")
    stay=$(percent_of_core "$(ns_between "$session_dir/threads0" "$session_dir/threads1")" "$seconds")
    watch=$(ns_between "$session_dir/threads0" "$session_dir/threads1" '^SDLHotplug')
    if [ "$goalOf" = all ]; then
        figure "idle CPU, $label: share of a core, all threads" "$all %" "<= 0.2 %" "$(at_most "$all" 0.2)"
        figure "idle CPU, $label: share of a core, the threads that stay" "$stay %"
    else
        figure "idle CPU, $label: share of a core, the threads that stay" "$stay %" "<= 0.2 %" \
            "$(at_most "$stay" 0.2)"
        figure "idle CPU, $label: share of a core, all threads (SDL plays into a null device)" "$all %"
    fi
    if [ "$watch" -gt 0 ]; then
        figure "idle CPU, $label: of which SDL's ALSA device watch" "$(percent_of_core "$watch" "$seconds") %"
    fi
    figure "idle CPU, $label: wake-ups per second, threads" \
        "$(awk -v w=$((wake1 - wake0)) -v s="$seconds" 'BEGIN { printf "%.1f", w / s }'), $(threads "$pid")"
    figure "idle, $label: growth of resident memory and descriptors" \
        "$((rss1 - rss0)) KiB, $((fds1 - fds0))" "0" \
        "$([ $((rss1 - rss0)) -le 0 ] && [ $((fds1 - fds0)) -le 0 ] && echo met || echo MISSED)"
    client_rss=$rss1
}

# bare_window_rss PROGRAM: resident memory of a yardstick window on the same display; tried
# again should the program not live to be measured.
bare_window_rss() {
    local try pid rss
    for try in 1 2 3; do
        QT_QPA_PLATFORM=xcb "$1" >"$session_dir/bare.log" 2>&1 &
        pid=$!
        find_window 'torvek bare window' >/dev/null
        sleep 3
        rss=$(rss_kib "$pid" 2>/dev/null || true)
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        [ -n "$rss" ] && { echo "$rss"; return 0; }
        { echo "bench: $1 ended before it was measured:"; cat "$session_dir/bare.log"; } >&2
    done
    return 1
}

# running_client_figures SECONDS: the client idle without a sound device (as this machine is),
# then with one (an ALSA device that plays into nothing), and its memory against the bare window.
running_client_figures() {
    local seconds=$1
    begin_session
    start_display 1024x768
    start_simulator "$build/torvek-boardsim" --host "$host" --port "$port" --control-port 0

    log_in_client || { echo "bench: the client did not log in" >&2; return 1; }
    idle_figures "no sound device" "$seconds" all
    local rss=$client_rss bare withSound
    quit_client
    bare=$(bare_window_rss "$build/bench/bench_bare_window")
    withSound=$(bare_window_rss "$build/bench/bench_bare_window_sound")
    figure "memory: client / bare Qt window with the same widgets" \
        "$(awk -v c="$rss" -v b="$bare" 'BEGIN { printf "%.3fx", c / b }')" "<= 1.15x" \
        "$(awk -v c="$rss" -v b="$bare" 'BEGIN { print (c / b <= 1.15) ? "met" : "MISSED" }')"
    figure "memory: client / the same bare window with the SDL sound opened" \
        "$(awk -v c="$rss" -v b="$withSound" 'BEGIN { printf "%.3fx", c / b }')"
    figure "memory: resident KiB, client, bare window, bare window with sound" \
        "$rss, $bare, $withSound"

    mkdir -p "$session_dir/home"
    printf 'pcm.!default { type null }\n' >"$session_dir/home/.asoundrc"
    HOME=$session_dir/home log_in_client || { echo "bench: the client did not log in" >&2; return 1; }
    idle_figures "an ALSA sound device" "$seconds" stay
    quit_client
    end_session
}
