# Helpers for the end-to-end tests: a real X server, the real program in a fresh run
# directory, xdotool for the operator's hands, files and screenshots for the checks.
# Sourced by the test scripts; every test runs with `set -euo pipefail`.

E2E_BINARY=${E2E_BINARY:?path of the quorvane binary}
E2E_RUN_TEMPLATE=${E2E_RUN_TEMPLATE:?path of the laid-out run directory}
E2E_SHOTS=${E2E_SHOTS:-/tmp/quorvane-e2e-shots}
mkdir -p "$E2E_SHOTS"

e2e_pids=()
# Every run directory a test makes, for verify_run_dirs.
E2E_RUN_DIRS=$(mktemp /tmp/quorvane-run-dirs.XXXXXX)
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

# The draws of a run directory replay from its audit log: every batch, the chain of records,
# the results and progress files.
verify_draws() {
    local out
    out=$("$E2E_DRAW" --verify "$1" 2>&1) || fail "the audit check of $1 fails: $out"
}

# verify_draws on every run directory the test made that the program ever started in (one
# where it never ran has neither an audit log nor records).
verify_run_dirs() {
    local dir
    while read -r dir; do
        if [ -e "$dir/抽奖审计.jsonl" ] || [ -e "$dir/抽奖结果.txt" ]; then
            verify_draws "$dir"
        fi
    done <"$E2E_RUN_DIRS"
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

# The prize picture of each level is a plain colour of its own, which a screenshot finds
# wherever the picture stands: levels 1 to 8.
PRIZE_COLOURS=('#2040c0' '#20a040' '#20b0c0' '#8020c0' '#c020a0' '#707070' '#a0e060' '#a0a0ff')

# Puts the eight prize pictures into a run directory.
add_prize_pictures() {
    local dir=$1 level
    mkdir -p "$dir/奖品图片"
    for level in 1 2 3 4 5 6 7 8; do
        convert -size 270x220 "xc:${PRIZE_COLOURS[level - 1]}" "$dir/奖品图片/$level.jpg"
    done
}

# A fresh run directory: the program, its pictures, the stage background, the demo list and
# the prize pictures.
make_run_dir() {
    local dir
    dir=$(mktemp -d /tmp/quorvane-run.XXXXXX)
    echo "$dir" >>"$E2E_RUN_DIRS"
    cp "$E2E_BINARY" "$dir/quorvane"
    cp -r "$E2E_RUN_TEMPLATE/wav" "$dir/wav"
    cp "$E2E_RUN_TEMPLATE/抽奖号码库.txt" "$E2E_RUN_TEMPLATE/底图.jpg" "$dir/"
    add_prize_pictures "$dir"
    echo "$dir"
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

# Gives a window the keyboard focus and waits until it has it.
focus_window() {
    xdotool windowfocus --sync "$1" || fail "window $1 does not take the focus"
}

# A key press to the window that has the focus, after focusing the given window.
press_in() {
    local wid=$1
    shift
    focus_window "$wid"
    xdotool key --delay 50 "$@"
}

# A screenshot of the whole screen, kept as $E2E_SHOTS/NAME.png; its path goes to SHOT.
shot() {
    SHOT=$E2E_SHOTS/$1.png
    import -window root "$SHOT"
}

# Places on the 1366 × 768 stage of the default layout, as ImageMagick geometries: the band
# of the winners label left of x = 1040 (tests that look at the winners put the prize picture
# right of it), and bands where only fireworks change anything once a level is chosen (above
# the Start button, and between the winners and the level box).
WINNERS_BAND=1040x110+0+365
SKY_BANDS=(1366x185+0+0 1366x150+0+490)

# Waits until the buttons' place (199 × 70, centred at the top of the Start button, its
# default place on the 1366 × 768 stage) shows a button face of the run directory (e.g.
# tingzhi.jpg, the Stop button: a cycle rolls). A face differs from itself on screen in about
# 300 pixels (the rounded corners), from the other face in about 1600.
wait_button() {
    local face=$APP_DIR/wav/$1 timeout=${2:-20} deadline place count
    deadline=$((SECONDS + timeout))
    place=$(mktemp --suffix=.png)
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot button
        convert "$SHOT" -crop 199x70+583+190 +repage "$place"
        count=$(pixels_differing 10 "" "$place" "$face")
        if [ "$count" -lt 800 ]; then
            rm "$place"
            return 0
        fi
        sleep 0.1
    done
    fail "the button face $1 does not show within ${timeout}s ($count pixels differ)"
}

# Waits until a region of the screen differs from a reference screenshot in at least one pixel
# (e.g. the progress label after a cycle: its count goes up).
wait_change() {
    local region=$1 reference=$2 timeout=${3:-20} deadline
    deadline=$((SECONDS + timeout))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot change
        [ "$(pixels_differing 20 "$region" "$SHOT" "$reference")" -gt 0 ] && return 0
        sleep 0.1
    done
    fail "$region does not change within ${timeout}s"
}

# The progress label beside the level box on the 1366 × 768 stage.
PROGRESS_LABEL=400x40+300+675

# The number of pixels of a picture.
pixel_count() {
    echo $(($(identify -format '%w*%h' "$1")))
}

# The number of pixels in a region (all of the pictures without one) of two pictures of the
# same size that differ by more than FUZZ percent of the colour range.
pixels_differing() {
    local fuzz=$1 region=$2 a=$3 b=$4 out status=0
    out=$(compare -metric AE -precision 12 -fuzz "$fuzz%" "$a${region:+[$region]}" \
        "$b${region:+[$region]}" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $a with $b: $out"
    printf '%.0f\n' "$out"
}

# The number of white pixels of a black and white picture.
white_pixels() {
    printf '%.0f\n' "$(convert "$@" -format '%[fx:mean*w*h]' info:)"
}

# The share, in percent, of a screenshot's pixels that show the stage's background picture
# (the run directory's 底图.jpg stretched over the screen).
stage_share() {
    local file=$1 size reference total differing
    size=$(identify -format '%wx%h' "$file")
    reference=$E2E_SHOTS/.background-$size.png
    [ -f "$reference" ] || convert "$E2E_RUN_TEMPLATE/底图.jpg" -resize "$size!" "$reference"
    total=$(pixel_count "$file")
    differing=$(pixels_differing 10 "" "$file" "$reference")
    echo $(((total - differing) * 100 / total))
}

# The standard deviation of a screenshot's grey levels, in thousandths: 0 for one plain colour.
grey_spread() {
    printf '%.0f\n' "$(convert "$1" -colorspace Gray -format '%[fx:standard_deviation*1000]' info:)"
}

# Fails unless a screenshot holds more than one plain colour (the stage spreads about 120, a
# screen of one colour 0).
expect_not_blank() {
    local spread
    spread=$(grey_spread "$1")
    [ "$spread" -ge 50 ] || fail "$1 is blank (grey spread $spread/1000 < 50)"
}

# Fails unless a screenshot shows the stage as the audience sees it: not blank, and the
# background picture over at least 80 % of the screen (the bare stage shows it over 96 %, a
# window over the stage or an empty screen far less).
expect_stage() {
    local share
    expect_not_blank "$1"
    share=$(stage_share "$1")
    [ "$share" -ge 80 ] || fail "$1 is not the stage: the background shows over $share % only"
}

# Takes screenshots until one shows the stage (a window is mapped before it is painted).
shot_stage() {
    local name=$1 deadline=$((SECONDS + ${2:-20}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot "$name"
        [ "$(grey_spread "$SHOT")" -ge 50 ] && [ "$(stage_share "$SHOT")" -ge 80 ] && return 0
        sleep 0.2
    done
    expect_stage "$SHOT"
}

# Fails unless a region of a screenshot holds text that a reference screenshot of the same
# stage does not: at least MIN pixels differing by more than 20 % (one winner's number at the
# default font is several hundred pixels, an empty region none).
expect_text() {
    local file=$1 reference=$2 region=$3 min=$4 count
    count=$(pixels_differing 20 "$region" "$file" "$reference")
    [ "$count" -ge "$min" ] || fail "no text in $region of $file: $count pixels < $min"
}

# Takes screenshots until a region holds text that the reference does not (e.g. entries
# scrolling in the winners band).
shot_text() {
    local name=$1 reference=$2 region=$3 min=$4 deadline=$((SECONDS + ${5:-20}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot "$name"
        [ "$(pixels_differing 20 "$region" "$SHOT" "$reference")" -ge "$min" ] && return 0
        sleep 0.2
    done
    expect_text "$SHOT" "$reference" "$region" "$min"
}

# The pixels of the sky bands in which a screenshot differs from a reference taken before
# the draw.
sky_change() {
    local band sum=0
    for band in "${SKY_BANDS[@]}"; do
        sum=$((sum + $(pixels_differing 20 "$band" "$1" "$2")))
    done
    echo "$sum"
}

# Takes screenshots until fireworks show in the sky bands (at least 20 pixels changed).
shot_fireworks() {
    local name=$1 reference=$2 timeout=${3:-10} deadline
    deadline=$((SECONDS + timeout))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot "$name"
        [ "$(sky_change "$SHOT" "$reference")" -ge 20 ] && return 0
        sleep 0.1
    done
    fail "no fireworks over the stage within ${timeout}s"
}

# Takes screenshots until the fireworks are over: the sky bands as in the reference, and the
# whole screen unchanged in the next screenshot.
shot_after_fireworks() {
    local name=$1 reference=$2 timeout=${3:-20} deadline previous
    deadline=$((SECONDS + timeout))
    previous=$(mktemp --suffix=.png)
    rm "$previous"
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot "$name"
        # Still: no fireworks in the sky, and nothing moved since the last screenshot.
        if [ "$(sky_change "$SHOT" "$reference")" = 0 ] && [ -f "$previous" ] &&
            [ "$(pixels_differing 0 "" "$SHOT" "$previous")" = 0 ]; then
            rm "$previous"
            return 0
        fi
        cp "$SHOT" "$previous"
        sleep 0.2
    done
    fail "the fireworks do not end within ${timeout}s"
}

# Fails unless the text of a region stays readable under fireworks: of the pixels where the
# screenshot without fireworks differs from the reference before the draw (the text), at most
# 20 % differ in the screenshot with fireworks. An overlay that hides or dims the text changes
# nearly all of them.
expect_readable() {
    local with=$1 without=$2 reference=$3 region=$4 work text lost status=0
    work=$(mktemp -d)
    convert "$with" -crop "$region" +repage "$work/with.png"
    convert "$without" -crop "$region" +repage "$work/without.png"
    convert "$reference" -crop "$region" +repage "$work/reference.png"
    compare -fuzz 20% -compose src -highlight-color white -lowlight-color black \
        "$work/without.png" "$work/reference.png" "$work/text.png" || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $without with $reference"
    status=0
    compare -fuzz 20% -compose src -highlight-color white -lowlight-color black \
        "$work/with.png" "$work/without.png" "$work/changed.png" || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $with with $without"
    text=$(white_pixels "$work/text.png")
    lost=$(white_pixels "$work/text.png" "$work/changed.png" -compose multiply -composite)
    rm -r "$work"
    [ "$text" -gt 0 ] || fail "no text in $region of $without"
    [ $((lost * 100)) -le $((text * 20)) ] ||
        fail "fireworks in $with hide the text in $region: $lost of $text text pixels changed"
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

# The number (1 to 8) of the level with this name in the running program's settings file.
level_number() {
    local name=$1 level=1 key
    for key in 特等奖 一等奖 二等奖 三等奖 四等奖 五等奖 六等奖 七等奖; do
        if [ "$(setting "$APP_DIR" "$key")" = "$name" ]; then
            echo "$level"
            return 0
        fi
        level=$((level + 1))
    done
    fail "no level named '$name' in $APP_DIR/peizhi.a"
}

# Chooses a prize level by typing its name into the level box (at its default place), then
# waits until the stage shows the picture of that level (at least half of the picture box in
# the level's own colour, wherever it stands): the level is chosen.
choose_level() {
    local name=$1 level colour plain total deadline
    level=$(level_number "$name")
    colour=${PRIZE_COLOURS[level - 1]}
    pointer_to 220 693
    xdotool click 1
    xdotool key ctrl+a
    printf %s "$name" | xclip -selection clipboard -i
    xdotool key ctrl+v
    plain=$(mktemp --suffix=.png)
    deadline=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot level-chosen
        [ -s "$plain" ] || convert "$SHOT" -fill "$colour" -colorize 100 "$plain"
        total=$(pixel_count "$SHOT")
        if [ $((total - $(pixels_differing 8 "" "$SHOT" "$plain"))) -ge 30000 ]; then
            rm "$plain"
            return 0
        fi
        sleep 0.2
    done
    rm "$plain"
    fail "choosing '$name' does not show the picture of its level"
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

# The keys that choose 软件初始化 and 退出 in the stage's popup menu, counted from its top:
# entries added later are appended, so these places never change.
MENU_INITIALIZE=(Down Down Down Down Down Down Down Down Down Down Down Down Return)
MENU_EXIT=(Down Down Down Down Down Down Down Down Down Down Down Down Down Return)
# With one screen (操作台 hidden): 导入参与名单… after the program's own entries, then check-in's
# 开始签到 and 结束签到 (and 中奖名单网页), then 备份位置….
MENU_IMPORT=(Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return)
MENU_CHECKIN_OPEN=(Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return)
MENU_CHECKIN_CLOSE=(Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
    Return)
MENU_MIRROR=(Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return)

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

# Answers the file dialog titled TITLE with PATH (ASCII, as xdotool types it reliably).
answer_file_dialog() {
    local dialog
    dialog=$(wait_window "$1")
    focus_window "$dialog"
    xdotool type --delay 30 "$2"
    xdotool key Return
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
    wait_for "${3:-20}" cmp -s "$1" "$2" || fail "$1 does not come to equal $2"
}
