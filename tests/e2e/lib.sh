# Helpers for the end-to-end tests: a real X server, the real program in a fresh run
# directory, xdotool for the operator's hands, files and screenshots for the checks.
# Sourced by the test scripts; every test runs with `set -euo pipefail`.

E2E_BINARY=${E2E_BINARY:?path of the quorvane binary}
E2E_RUN_TEMPLATE=${E2E_RUN_TEMPLATE:?path of the laid-out run directory}
E2E_SHOTS=${E2E_SHOTS:-/tmp/quorvane-e2e-shots}
mkdir -p "$E2E_SHOTS"

e2e_pids=()
e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts an X server of the given size (e.g. 1366x768) and points DISPLAY at it.
start_x() {
    local size=$1 fifo display
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
    e2e_pids+=($!)
    read -r display <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$display"
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    chmod 700 "$XDG_RUNTIME_DIR"
}

# A fresh run directory: the program, its pictures and the demo list.
make_run_dir() {
    local dir
    dir=$(mktemp -d /tmp/quorvane-run.XXXXXX)
    cp "$E2E_BINARY" "$dir/quorvane"
    cp -r "$E2E_RUN_TEMPLATE/wav" "$dir/wav"
    cp "$E2E_RUN_TEMPLATE/抽奖号码库.txt" "$dir/"
    echo "$dir"
}

# Starts the program of a run directory in the background; its pid goes to APP_PID.
start_app() {
    local dir=$1
    (cd "$dir" && exec ./quorvane) >"$dir/.stdout" 2>"$dir/.stderr" &
    APP_PID=$!
    e2e_pids+=("$APP_PID")
}

# Waits for a visible window with exactly this title; prints its id.
wait_window() {
    local title=$1 timeout=${2:-20} id
    for _ in $(seq $((timeout * 10))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window titled '$title' within ${timeout}s"
}

# True when no visible window with this title exists (after a short grace period).
window_gone() {
    local title=$1
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Waits for the process to end; prints its exit code.
wait_exit() {
    local pid=$1 timeout=${2:-20}
    for _ in $(seq $((timeout * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && echo 0 || echo $?
            return 0
        fi
        sleep 0.1
    done
    fail "process $pid still running after ${timeout}s"
}

# The close request a window manager sends (WM_DELETE_WINDOW).
close_window() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
from Xlib import display, X, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
ev = protocol.event.ClientMessage(window=w, client_type=d.intern_atom('WM_PROTOCOLS'),
                                  data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
w.send_event(ev, event_mask=X.NoEventMask)
d.flush()
PY
}

# A key press to the window that has the focus, after focusing the given window.
press_in() {
    local wid=$1
    shift
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    xdotool key --delay 50 "$@"
}

shot() {
    import -window root "$E2E_SHOTS/$1.png"
}

# GBK file content as UTF-8, for comparisons.
gbk_cat() {
    iconv -f GB18030 -t UTF-8 "$1"
}
