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

# A fresh run directory: the program, its pictures, the stage background and the demo list.
make_run_dir() {
    local dir
    dir=$(mktemp -d /tmp/quorvane-run.XXXXXX)
    cp "$E2E_BINARY" "$dir/quorvane"
    cp -r "$E2E_RUN_TEMPLATE/wav" "$dir/wav"
    cp "$E2E_RUN_TEMPLATE/抽奖号码库.txt" "$E2E_RUN_TEMPLATE/底图.jpg" "$dir/"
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

# Waits for the process (a child of this shell) to end; its exit code goes to EXIT_CODE.
wait_exit() {
    local pid=$1 timeout=${2:-20}
    for _ in $(seq $((timeout * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            EXIT_CODE=0
            wait "$pid" || EXIT_CODE=$?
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

# Writes a plain settings file (UTF-8 lines from stdin, stored as GBK with CR LF).
write_settings() {
    sed 's/$/\r/' | iconv -f UTF-8 -t GB18030 >"$1/peizhi.a"
}

# Writes a GBK text file with CR LF line ends from UTF-8 lines on stdin.
write_gbk() {
    sed 's/$/\r/' | iconv -f UTF-8 -t GB18030 >"$1"
}

# A settings value (UTF-8) read from a plain settings file.
setting() {
    local dir=$1 key=$2
    iconv -f GB18030 -t UTF-8 "$dir/peizhi.a" | tr -d '\r' | sed -n "s/^${key}=//p" | head -n 1
}

# Chooses a prize level by typing its name into the level box (at its default place).
choose_level() {
    local name=$1
    pointer_to 220 693
    xdotool click 1
    xdotool key ctrl+a
    printf %s "$name" | xclip -selection clipboard -i
    xdotool key ctrl+v
    sleep 0.3
}

# Clicks the Start (or, while rolling, the Stop) button at its default place.
click_start_stop() {
    pointer_to 682 225
    xdotool click 1
}

# Waits until a file has exactly N lines (CR LF ends).
wait_lines() {
    local file=$1 count=$2 timeout=${3:-20}
    for _ in $(seq $((timeout * 10))); do
        if [ -f "$file" ] && [ "$(tr -cd '\n' <"$file" | wc -c)" = "$count" ]; then
            return 0
        fi
        sleep 0.1
    done
    fail "$file does not reach $count lines (has $(tr -cd '\n' <"$file" 2>/dev/null | wc -c))"
}

# Twenty participants A01 … A20, one per line, GBK with CR LF.
write_small_list() {
    local i
    for i in $(seq -w 1 20); do printf 'A%s\r\n' "$i"; done >"$1/抽奖号码库.txt"
}

# The INI text of an enciphered settings file (DES-ECB under the default pass phrase "wqnbx",
# a little-endian length first), deciphered with openssl as an independent check.
decipher_settings() {
    local plain length
    plain=$(mktemp)
    openssl enc -d -des-ecb -provider legacy -provider default -K 77716e6278000000 -nopad \
        -in "$1" -out "$plain"
    length=$(od -An -tu4 -N4 "$plain" | tr -d ' ')
    tail -c +5 "$plain" | head -c "$length"
    rm -f "$plain"
}

# A settings value (UTF-8) from an enciphered settings file.
enciphered_setting() {
    local dir=$1 key=$2
    decipher_settings "$dir/peizhi.a" | iconv -f GB18030 -t UTF-8 | tr -d '\r' |
        sed -n "s/^${key}=//p" | head -n 1
}

# The ids of every visible window, one a line.
visible_windows() {
    xdotool search --onlyvisible --name '' 2>/dev/null | sort || true
}

# Moves the pointer and waits until it is there (`mousemove --sync` to the point where the
# pointer already is waits for a motion that never comes).
pointer_to() {
    local x=$1 y=$2 X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X,$Y" != "$x,$y" ]; then
        xdotool mousemove --sync "$x" "$y"
    fi
}

# Opens the stage's popup menu with a right press at X Y, waits until it shows, then presses
# the keys that choose an item (e.g. `Down Down Down Return`).
menu_choose() {
    local x=$1 y=$2 before
    shift 2
    before=$(visible_windows | wc -l)
    pointer_to "$x" "$y"
    xdotool click 3
    for _ in $(seq 100); do
        if [ "$(visible_windows | wc -l)" -gt "$before" ]; then
            xdotool key --delay 50 "$@"
            return 0
        fi
        sleep 0.1
    done
    fail "no popup menu after a right press at $x,$y"
}

# Pastes a text (UTF-8) into the control that has the keyboard focus.
paste_text() {
    printf %s "$1" | xclip -selection clipboard -i
    xdotool key ctrl+v
}

# Clicks at X Y inside a window, relative to its top-left corner.
click_in() {
    local wid=$1 x=$2 y=$3 X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    pointer_to $((X + x)) $((Y + y))
    xdotool click 1
}

# Waits until a file's bytes equal those of another file.
wait_same() {
    local file=$1 expected=$2 timeout=${3:-20}
    for _ in $(seq $((timeout * 10))); do
        cmp -s "$file" "$expected" && return 0
        sleep 0.1
    done
    fail "$file does not come to equal $expected"
}
