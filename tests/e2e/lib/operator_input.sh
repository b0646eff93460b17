# shellcheck shell=bash
# The operator's hands: keys, the pointer, pasted text, the popup menu and the dialogs, as
# xdotool and the X server deliver them.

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

# Moves the pointer and waits until it is there (`mousemove --sync` to the point where the
# pointer already is waits for a motion that never comes).
pointer_to() {
    local x=$1 y=$2 X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X,$Y" != "$x,$y" ]; then
        xdotool mousemove --sync "$x" "$y"
    fi
}

# Clicks at X Y inside a window, relative to its top-left corner.
click_in() {
    local wid=$1 x=$2 y=$3 X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    pointer_to $((X + x)) $((Y + y))
    xdotool click 1
}

# Pastes a text (UTF-8) into the control that has the keyboard focus.
paste_text() {
    printf %s "$1" | xclip -selection clipboard -i
    xdotool key ctrl+v
}

# Chooses a prize level by typing its name into the level box (at its default place), then
# waits until the stage shows the picture of that level (at least half of the picture box in
# the level's own colour, wherever it stands): the level is chosen.
choose_level() {
    local name=$1 level colour plain
    level=$(level_number "$name")
    colour=${PRIZE_COLOURS[level - 1]}
    pointer_to 220 693
    xdotool click 1
    xdotool key ctrl+a
    printf %s "$name" | xclip -selection clipboard -i
    xdotool key ctrl+v
    plain=$(mktemp --suffix=.png)
    level_picture_shown() {
        shot level-chosen
        [ -s "$plain" ] || convert "$SHOT" -fill "$colour" -colorize 100 "$plain"
        [ $(($(pixel_count "$SHOT") - $(pixels_differing 8 "" "$SHOT" "$plain"))) -ge 30000 ]
    }
    if ! wait_for 20 level_picture_shown; then
        rm "$plain"
        fail "choosing '$name' does not show the picture of its level"
    fi
    rm "$plain"
}

# Clicks the Start (or, while rolling, the Stop) button at its default place.
click_start_stop() {
    pointer_to 682 225
    xdotool click 1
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
    menu_shown() { [ "$(visible_windows | wc -l)" -gt "$before" ]; }
    wait_for 10 menu_shown || fail "no popup menu after a right press at $x,$y"
    xdotool key --delay 50 "$@"
}

# Answers the file dialog titled TITLE with PATH (ASCII, as xdotool types it reliably).
answer_file_dialog() {
    local dialog
    dialog=$(wait_window "$1")
    focus_window "$dialog"
    xdotool type --delay 30 "$2"
    xdotool key Return
}
