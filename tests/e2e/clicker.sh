#!/usr/bin/env bash
# A presenter's clicker on the real stage: PageDown and PageUp start and stop a draw as Space
# does, from the stage and from the level box, which keeps the chosen level (a combo box would
# step to its neighbour). Checked through the record files and screenshots.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

# 一等奖 stands between 特等奖 and 二等奖 in the level box: either key could step away from it.
dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=特等奖
特等奖人数=5
一等奖=一等奖
一等奖人数=5
二等奖=二等奖
二等奖人数=5
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
INI
start_app "$dir"
wait_window "QuorvaneVer5.5" >/dev/null
choose_level "一等奖"
idle=$SHOT
LEVEL_BOX=108x30+180+678

# From the level box: a click puts the keyboard focus into it, PageDown starts, PageUp stops.
pointer_to 220 693
xdotool click 1
xdotool key Next
wait_button tingzhi.jpg
shot clicker-rolling
expect_stage "$SHOT"
xdotool key Prior
wait_lines "$dir/抽奖结果.txt" 1
wait_button kaishi.jpg
shot clicker-after-level-box
expect_stage "$SHOT"
[ "$(pixels_differing 10 "$LEVEL_BOX" "$SHOT" "$idle")" -lt 20 ] ||
    fail "the level box changed: $SHOT against $idle"

# From the stage (the Start button has the focus after a draw): PageDown twice.
xdotool key Next
wait_button tingzhi.jpg
xdotool key Next
wait_lines "$dir/抽奖结果.txt" 2
wait_button kaishi.jpg

results=$(gbk_cat "$dir/抽奖结果.txt")
[ "$(printf %s "$results" | grep -c '^A[0-2][0-9]  ------  一等奖'$'\r''$')" = 2 ] ||
    fail "results: $results"
[ "$(setting "$dir" 计数2)" = 2 ] || fail "counter 计数2 = $(setting "$dir" 计数2)"
[ "$(setting "$dir" 计数1)" = 0 ] || fail "counter 计数1 = $(setting "$dir" 计数1)"
[ "$(setting "$dir" 计数3)" = 0 ] || fail "counter 计数3 = $(setting "$dir" 计数3)"
kill "$APP_PID"
verify_run_dirs
echo "clicker: ok"
