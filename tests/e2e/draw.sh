#!/usr/bin/env bash
# A prize level drawn to its quota on the real stage: Space, the Stop button and the auto-stop
# timer, checked through the record files and screenshots.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

# Level 2 (一等奖) has 3 places, one per press; the fireworks last three seconds. The prize
# picture stands right of the winners, as an operator would drag it. Each winner is shown in
# the winners' band as any batch (大奖特写 off): the sky below it stays free for the fireworks.
dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=3
烟花时间=3
大奖特写=假
[zweizhi]
动画框_奖品图片左边=1060
INI
start_app "$dir"
stage=$(wait_window "QuorvaneVer5.5")
shot_stage draw-stage
choose_level "一等奖"
shot draw-level-chosen
expect_stage "$SHOT"
idle=$SHOT

# First cycle: Space starts, entries scroll in the winners band, Space stops; the winner stays
# readable under the fireworks and after them.
xdotool key space
shot_text draw-mid-scroll "$idle" "$WINNERS_BAND" 300
# While entries roll, the stage's bottom right corner names the press (第 1 批): its number is
# seen before its outcome exists.
corner=240x26+1106+738
[ "$(pixels_differing 25 "$corner" "$idle" "$SHOT")" -gt 40 ] ||
    fail "no press number in the stage's corner while rolling"
cp "$SHOT" "$E2E_SHOTS/draw-rolling-press.png"
xdotool key space
wait_lines "$dir/抽奖结果.txt" 1
shot_fireworks draw-fireworks "$idle"
fireworks=$SHOT
shot_after_fireworks draw-after-draw "$idle"
expect_stage "$SHOT"
expect_text "$SHOT" "$idle" "$WINNERS_BAND" 300
expect_readable "$fireworks" "$SHOT" "$idle" "$WINNERS_BAND"

# Second cycle: the Start button, then the Stop button in the same place.
click_start_stop
wait_button tingzhi.jpg
click_start_stop
wait_lines "$dir/抽奖结果.txt" 2

# Third cycle: Space, then the Stop button.
xdotool key space
wait_button tingzhi.jpg
click_start_stop
wait_lines "$dir/抽奖结果.txt" 3
shot_after_fireworks draw-third-draw "$idle"
expect_text "$SHOT" "$idle" "$WINNERS_BAND" 300

# The level is full now: the next Start is refused.
xdotool key space
box=$(wait_window "信息提示")
shot draw-level-full
expect_not_blank "$SHOT"
press_in "$box" Return
window_gone "信息提示" || fail "the message stays"

results=$(gbk_cat "$dir/抽奖结果.txt")
progress=$(gbk_cat "$dir/进度.a")
[ "$(printf %s "$results" | grep -c '^A[0-2][0-9]  ------  一等奖'$'\r''$')" = 3 ] ||
    fail "results: $results"
[ "$(printf %s "$progress" | grep -c '^A[0-2][0-9]'$'\r''$')" = 3 ] || fail "progress: $progress"
# Every winner once in each file, in the same order, nobody twice.
diff <(printf %s "$results" | cut -c1-3) <(printf %s "$progress" | cut -c1-3) >/dev/null ||
    fail "results and progress differ"
[ "$(printf %s "$progress" | sort -u | wc -l)" = 3 ] || fail "a winner drawn twice"
[ "$(setting "$dir" 计数2)" = 3 ] || fail "counter 计数2 = $(setting "$dir" 计数2)"
[ "$(setting "$dir" 计数1)" = 0 ] || fail "counter 计数1"
kill "$APP_PID"

# The auto-stop timer: 二等奖 draws two per press in two columns and stops by itself.
dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
二等奖=二等奖
二等奖人数=4
特等奖一次抽取人数=1
二等奖一次抽取人数=2
列1=1
列3=2
自动停止=1.5
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
INI
start_app "$dir"
wait_window "QuorvaneVer5.5" >/dev/null
choose_level "二等奖"
idle=$SHOT
xdotool key space
wait_lines "$dir/抽奖结果.txt" 2 10
shot_text draw-auto-stop "$idle" "$WINNERS_BAND" 600
expect_stage "$SHOT"
xdotool key space
wait_lines "$dir/抽奖结果.txt" 4 10
[ "$(gbk_cat "$dir/抽奖结果.txt" | grep -c '  ------  二等奖'$'\r''$')" = 4 ] || fail "auto-stop results"
[ "$(setting "$dir" 计数3)" = 4 ] || fail "counter 计数3"

# 抽奖结果 › 显示名单指纹: the list's fingerprint covers the stage, dark, until a key hides it.
menu_choose 1000 500 Down Down Down Down Right Down Down Down Return
deadline=$((SECONDS + 20))
while shot draw-fingerprint && [ "$(stage_share "$SHOT")" -ge 20 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no fingerprint over the stage"
    sleep 0.2
done
expect_not_blank "$SHOT"
xdotool key Escape
shot_stage draw-fingerprint-hidden

# The results window carries the same fingerprint and the audit log's last hash at its foot:
# text where the window is otherwise plain red.
xdotool key F1
wait_window "中奖结果" >/dev/null
plain_red=$E2E_SHOTS/.plain-red.png
convert -size 1366x768 xc:red "$plain_red"
shot_text draw-results-seal "$plain_red" 1366x26+0+742 300
xdotool key F1
window_gone "中奖结果" || fail "F1 leaves the results window open"
verify_run_dirs
echo "draw: ok"
