#!/usr/bin/env bash
# 全屏 on desktops with a window manager and a panel: the stage holds the manager's full-screen
# state at 0,0 at the screen's size and covers the panel; 窗口 gives the panel back and 全屏 takes
# it again. The same through XWayland and natively on Wayland (weston on the X server). A start
# without any desktop ends with one sentence and code 1, never the toolkit's abort.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# --- No desktop to start on.
runtime=$(mktemp -d)
chmod 700 "$runtime"
dir=$(make_run_dir)
# Starts the program with only the given environment; its exit code goes to EXIT_CODE, its
# standard error to ERRORS.
start_without_desktop() {
    EXIT_CODE=0
    ERRORS=$(env -i PATH="$PATH" HOME="$HOME" XDG_RUNTIME_DIR="$runtime" "$@" \
        "$dir/quorvane" "$dir" 2>&1 >/dev/null) || EXIT_CODE=$?
}
expect_refusal() {
    local case=$1 sentence=$2
    [ "$EXIT_CODE" = 1 ] || fail "$case: exit code $EXIT_CODE, not 1 ($ERRORS)"
    [ "$ERRORS" = "$sentence" ] || fail "$case: '$ERRORS' instead of '$sentence'"
}
start_without_desktop
expect_refusal "no desktop" \
    "没有可用的图形桌面：找不到 X 显示器（DISPLAY 没有设置），也找不到 Wayland 显示器；请在图形桌面中启动本程序。"
start_without_desktop DISPLAY=:65000 WAYLAND_DISPLAY=wayland-65000
expect_refusal "dead displays" \
    "没有可用的图形桌面：无法连接 X 显示器 :65000，也找不到 Wayland 显示器；请在图形桌面中启动本程序。"
start_without_desktop QT_QPA_PLATFORM=xcb
expect_refusal "xcb chosen" \
    "已选择 X11 平台（xcb），但找不到 X 显示器（DISPLAY 没有设置）：请在 X11 桌面中启动本程序，或不指定平台。"
start_without_desktop QT_QPA_PLATFORM=wayland
expect_refusal "wayland chosen" \
    "已选择 Wayland 平台，但找不到 Wayland 显示器：请在 Wayland 桌面中启动本程序，或不指定平台。"

# The pixels of a screen region in which a screenshot shows something other than the stage's
# background picture.
off_background() {
    stage_share "$1" >/dev/null # makes the background's reference picture
    pixels_differing 10 "$2" "$1" "$E2E_SHOTS/.background-1366x768.png"
}
# The number of pixels of an ImageMagick geometry WxH+X+Y.
region_pixels() {
    local size=${1%%+*}
    echo $((${size%x*} * ${size#*x}))
}
# Fails unless a screenshot shows the stage over the panel's region (at most 2 % of the region
# unlike the background; the panel itself differs nearly everywhere).
expect_no_panel() {
    local file=$1 panel=$2 off
    expect_stage "$file"
    off=$(off_background "$file" "$panel")
    [ $((off * 50)) -le "$(region_pixels "$panel")" ] ||
        fail "$file shows the panel at $panel: $off pixels are not the stage"
}
# Fails unless the panel's region shows the panel (more than half of it unlike the stage).
expect_panel() {
    local file=$1 panel=$2 off
    off=$(off_background "$file" "$panel")
    [ $((off * 2)) -gt "$(region_pixels "$panel")" ] ||
        fail "$file does not show the panel at $panel: $off pixels"
}
# The stage's X11 window state and place: "fullscreen X,Y WxH" or "normal X,Y WxH".
stage_state() {
    local wid=$1 X Y WIDTH HEIGHT SCREEN WINDOW state=normal
    xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && state=fullscreen
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$state $X,$Y ${WIDTH}x$HEIGHT"
}
# Waits until the visible stage window (the toolkit makes a new one when the frame changes)
# reaches a state that matches the pattern; its id goes to STAGE.
wait_stage_state() {
    local expected=$1 now=none
    stage_in_state() {
        STAGE=$(xdotool search --onlyvisible --name '^QuorvaneVer5.5$' 2>/dev/null | head -n 1 || true)
        [ -n "$STAGE" ] || return 1
        now=$(stage_state "$STAGE" 2>/dev/null || echo gone)
        # shellcheck disable=SC2053
        [[ $now == $expected ]]
    }
    wait_for 10 stage_in_state || fail "the stage is '$now', not '$expected'"
}
# Takes screenshots until one shows the stage over the panel.
shot_no_panel() {
    local name=$1 panel=$2
    stage_over_panel() {
        shot "$name"
        [ "$(grey_spread "$SHOT")" -ge 50 ] && [ "$(stage_share "$SHOT")" -ge 80 ] &&
            [ $(($(off_background "$SHOT" "$panel") * 50)) -le "$(region_pixels "$panel")" ]
    }
    wait_for 20 stage_over_panel || expect_no_panel "$SHOT" "$panel"
}

# Fails unless the running program drew with Qt's platform plugin of this name (xcb, wayland).
expect_platform() {
    grep -q "/platforms/libq$1" "/proc/$APP_PID/maps" ||
        fail "the stage does not run on $1: $(grep -o 'platforms/[^ ]*' "/proc/$APP_PID/maps" |
            sort -u | tr '\n' ' ')"
}

# --- An X11 desktop: openbox and a tint2 panel at the bottom of the screen.
start_x 1366x768
# The panel's check below tells when no window manager came up.
start_openbox || true
tint2 >/dev/null 2>&1 &
e2e_pids+=($!)
panel_id=
panel_shown() {
    panel_id=$(xdotool search --onlyvisible --class tint2 2>/dev/null | head -n 1 || true)
    [ -n "$panel_id" ]
}
wait_for 10 panel_shown || fail "no tint2 panel"
eval "$(xdotool getwindowgeometry --shell "$panel_id")"
panel="${WIDTH}x${HEIGHT}+${X}+${Y}"
shot fullscreen-openbox-panel
expect_panel "$SHOT" "$panel"

dir=$(make_run_dir)
start_app "$dir"
wait_stage_state "fullscreen 0,0 1366x768"
shot_no_panel fullscreen-openbox "$panel"
# 窗口: the manager's frame, screen size less 20 each way, the panel in front again.
menu_choose 1000 500 Down Down Down Down Down Down Down Down Down Down Right Return
wait_stage_state "normal *,* 1346x748"
[ "$(setting "$dir" 界面大小)" = 窗口 ] || fail "窗口 not stored"
# The frame stands on the screen, its title bar within reach of the mouse.
extents=$(xprop -id "$STAGE" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
IFS=, read -r left _ top _ <<<"$extents"
[ "${top:-0}" -gt 0 ] || fail "the window has no frame ($extents)"
read -r _ place _ <<<"$(stage_state "$STAGE")"
[ "${place%,*}" -ge "$left" ] && [ "${place#*,}" -ge "$top" ] ||
    fail "the title bar is off the screen: the window is at $place, its frame $extents"
shot fullscreen-openbox-windowed
expect_panel "$SHOT" "$panel"
# 全屏 again.
menu_choose 700 400 Down Down Down Down Down Down Down Down Down Down Right Down Return
wait_stage_state "fullscreen 0,0 1366x768"
[ "$(setting "$dir" 界面大小)" = 全屏 ] || fail "全屏 not stored"
shot_no_panel fullscreen-openbox-again "$panel"
# At every change the manager lets go of the window and takes it on again, and the program's
# requests race with it: each change in a row lands in its state whichever comes first.
for _ in 1 2 3 4; do
    menu_choose 700 400 Down Down Down Down Down Down Down Down Down Down Right Return
    wait_stage_state "normal *,* 1346x748"
    menu_choose 700 400 Down Down Down Down Down Down Down Down Down Down Right Down Return
    wait_stage_state "fullscreen 0,0 1366x768"
done
kill "$APP_PID"
wait_exit "$APP_PID"

# --- A Wayland desktop: weston in a window of an X server (drawn without OpenGL), its panel
# at the top (32 pixels).
panel=1366x32+0+0
start_x 1366x768
socket=quorvane-e2e-$$
weston_log=$(mktemp)
weston --backend=x11-backend.so --use-pixman --xwayland --socket="$socket" --width=1366 --height=768 \
    --idle-time=0 >"$weston_log" 2>&1 &
e2e_pids+=($!)
xwayland=
weston_listening() {
    xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$weston_log")
    [ -n "$xwayland" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ]
}
wait_for 20 weston_listening || fail "weston does not start: $(tail -n 5 "$weston_log")"
weston_panel_shown() {
    shot fullscreen-weston-panel
    [ $(($(off_background "$SHOT" "$panel") * 2)) -gt "$(region_pixels "$panel")" ] &&
        [ "$(grey_spread "$SHOT")" -ge 10 ]
}
wait_for 20 weston_panel_shown || fail "weston shows no panel"

# Through XWayland: the program chooses X11 for its hotkeys.
dir=$(make_run_dir)
(cd "$dir" && export DISPLAY=$xwayland WAYLAND_DISPLAY=$socket && exec ./quorvane) \
    >"$dir/.stdout" 2>"$dir/.stderr" &
APP_PID=$!
e2e_pids+=("$APP_PID")
(
    export DISPLAY=$xwayland
    wait_stage_state "fullscreen 0,0 1366x768"
)
shot_no_panel fullscreen-xwayland "$panel"
expect_platform xcb
kill "$APP_PID"
wait_exit "$APP_PID"

# Natively, where no X display answers.
dir=$(make_run_dir)
(cd "$dir" && unset DISPLAY && export WAYLAND_DISPLAY=$socket && exec ./quorvane) \
    >"$dir/.stdout" 2>"$dir/.stderr" &
APP_PID=$!
e2e_pids+=("$APP_PID")
shot_no_panel fullscreen-wayland "$panel"
expect_platform wayland
kill "$APP_PID"
wait_exit "$APP_PID"
verify_run_dirs
echo "fullscreen: ok"
