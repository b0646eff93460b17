# shellcheck shell=bash
# The X server a test runs on, the processes it starts there and their windows.

e2e_pids=()
# Kills every process the test started (the X server, the program): the EXIT trap.
e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}

# Ends the test as failed, with the reason on stderr.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts an X server of the given size (e.g. 1366x768) and points DISPLAY at it. -noreset:
# an X server whose last client leaves resets itself, and drops whoever connects meanwhile;
# a test that kills the program and starts it again would see that start fail now and then.
start_x() {
    local size=$1 fifo display
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    e2e_pids+=($!)
    read -r display <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$display"
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts openbox on the X server; false when no window manager answers within 10 s.
start_openbox() {
    openbox >/dev/null 2>&1 &
    e2e_pids+=($!)
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 10 wm_running
}

# Starts the program of a run directory in the background; its pid goes to APP_PID, the
# directory to APP_DIR.
start_app() {
    local dir=$1
    (cd "$dir" && exec ./quorvane) >"$dir/.stdout" 2>"$dir/.stderr" &
    APP_PID=$!
    APP_DIR=$dir
    e2e_pids+=("$APP_PID")
}

# Waits for a visible window with exactly this title; prints its id.
wait_window() {
    local title=$1 timeout=${2:-20}
    WINDOW_ID=
    window_shown() {
        WINDOW_ID=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        [ -n "$WINDOW_ID" ]
    }
    wait_for "$timeout" window_shown || fail "no window titled '$title' within ${timeout}s"
    echo "$WINDOW_ID"
}

# Runs the command until it succeeds, for at most TIMEOUT seconds; false when it never did. For
# a condition nothing announces (a window's stacking, a setting written, a picture on screen):
# the caller says what failed, e.g. `wait_for 10 panel_shown || fail "no panel"`.
wait_for() {
    local timeout=$1 deadline
    shift
    deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# True when no visible window with this title exists (after a short grace period).
window_gone() {
    local title=$1
    no_such_window() { ! xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; }
    wait_for 5 no_such_window
}

# Waits for the process (a child of this shell) to end; its exit code goes to EXIT_CODE.
wait_exit() {
    local pid=$1 timeout=${2:-20}
    process_ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_for "$timeout" process_ended || fail "process $pid still running after ${timeout}s"
    EXIT_CODE=0
    wait "$pid" || EXIT_CODE=$?
}

# The ids of every visible window, one a line.
visible_windows() {
    xdotool search --onlyvisible --name '' 2>/dev/null | sort || true
}
