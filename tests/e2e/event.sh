#!/usr/bin/env bash
# A whole event as the operator runs it through the stage's popup menu: the prize level set up
# behind the password window, two winners drawn, one forfeit, the results viewed and exported,
# an exit that keeps the progress, a resumed draw, an exit that drops it, and the software
# initialization that starts the program anew.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

stage_title="QuorvaneVer5.5"
# An empty point of the stage, below the winners label and right of the prize picture.
menu_x=1000
menu_y=500

# No level has a name yet: the operator names one in the settings panel.
dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
INI
results="$dir/抽奖结果.txt"
progress="$dir/进度.a"
work=$(mktemp -d)

start_app "$dir"
wait_window "$stage_title" >/dev/null
shot_stage event-stage

# 奖项设置: the password window, no password, 进入设置.
menu_choose $menu_x $menu_y Down Down Down Return
gate=$(wait_window "密码设置！")
# 进入设置 lies at 85,80 (80 × 32) in the window.
click_in "$gate" 125 96
window_gone "密码设置！" || fail "the password window stays"
shot event-panel

# Level 2 (the name box at 27,217 and the quota box at 90,217 of the stage) becomes 一等奖
# with 3 places; 保存 lies at 141,585.
pointer_to 52 227
xdotool click 1
xdotool key ctrl+a
paste_text "一等奖"
pointer_to 105 227
xdotool click 1
xdotool key ctrl+a
xdotool type --delay 30 3
pointer_to 205 601
xdotool click 1
box=$(wait_window "信息：")
press_in "$box" Return
window_gone "信息：" || fail "the confirmation stays"
[ "$(setting "$dir" 一等奖人数)" = 3 ] || fail "quota stored: '$(setting "$dir" 一等奖人数)'"
[ "$(setting "$dir" 一等奖)" = 一等奖 ] || fail "name stored: '$(setting "$dir" 一等奖)'"
[ "$(setting "$dir" 特等奖)" = "" ] || fail "level 1 got a name"

draw_one() {
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
}

# Two winners.
choose_level "一等奖"
idle=$SHOT
draw_one
wait_lines "$results" 1
draw_one
wait_lines "$results" 2
wait_lines "$progress" 2
shot_text event-after-draw "$idle" "$WINNERS_BAND" 300
expect_stage "$SHOT"
first=$(gbk_cat "$results" | sed -n 1p | sed 's/  ------  一等奖\r$//')
second=$(gbk_cat "$results" | sed -n 2p | sed 's/  ------  一等奖\r$//')
case "$first$second" in A[0-2][0-9]A[0-2][0-9]) ;; *) fail "winners '$first' '$second'" ;; esac
[ "$first" != "$second" ] || fail "one entry drawn twice"
[ "$(setting "$dir" 计数2)" = 2 ] || fail "counter after two winners: $(setting "$dir" 计数2)"
cp "$results" "$work/two-winners.txt"
cp "$progress" "$work/progress.a"

# 当前某中奖人放弃 with a slip: a name that is no winner of the level is asked about, and
# Return there answers 否: nothing changes.
menu_choose $menu_x $menu_y Down Down Down Down Down Down Down Down Down Down Down Return
box=$(wait_window "确定当前某人放弃领奖吗？")
focus_window "$box"
paste_text "${second}x"
xdotool key Return
question=$(wait_window "请确认放弃领奖")
shot event-forfeit-question
expect_not_blank "$SHOT"
press_in "$question" Return
window_gone "请确认放弃领奖" || fail "the forfeit question stays"
cmp -s "$results" "$work/two-winners.txt" || fail "a declined forfeit changed the results"

# 当前某中奖人放弃: the second winner gives the place up.
menu_choose $menu_x $menu_y Down Down Down Down Down Down Down Down Down Down Down Return
box=$(wait_window "确定当前某人放弃领奖吗？")
focus_window "$box"
paste_text "$second"
xdotool key Return
window_gone "确定当前某人放弃领奖吗？" || fail "the forfeit box stays"
wait_lines "$results" 3
cmp -s <(head -c "$(stat -c %s "$work/two-winners.txt")" "$results") "$work/two-winners.txt" ||
    fail "the forfeit changed the lines before it"
[ "$(tail -n 1 "$results" | iconv -f GB18030 -t UTF-8)" = "（${second}---放弃领奖）"$'\r' ] ||
    fail "forfeit line: $(gbk_cat "$results" | tail -n 1)"
[ "$(tail -c 2 "$results" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "forfeit line end"
cmp -s "$progress" "$work/progress.a" || fail "the forfeit touched the progress record"

# 抽奖结果 › 查看中奖结果, closed with a double click.
menu_choose $menu_x $menu_y Down Down Down Down Right Return
wait_window "中奖结果" >/dev/null
shot event-results-window
expect_not_blank "$SHOT"
pointer_to 683 500
xdotool click --repeat 2 --delay 80 1
window_gone "中奖结果" || fail "the results window stays after a double click"

# 抽奖结果 › 导出中奖结果 writes the results anew, whatever the file held; the desktop may
# have no program to open it, and the stage says nothing about that.
cp "$results" "$work/three-lines.txt"
printf 'spoilt\r\n' >"$results"
windows=$(visible_windows)
menu_choose $menu_x $menu_y Down Down Down Down Right Down Return
wait_same "$results" "$work/three-lines.txt"
# No window may come: there is nothing to wait for, only time to let one appear.
sleep 1
[ "$(visible_windows)" = "$windows" ] || fail "the export showed a window"

# 退出, Yes: the progress kept, the settings enciphered and hidden, one history copy.
menu_choose $menu_x $menu_y "${MENU_EXIT[@]}"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" y
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$(gbk_cat "$progress")" = "$first"$'\r\n'"$second"$'\r' ] || fail "progress: $(gbk_cat "$progress")"
[ "$(head -c 6 "$dir/peizhi.a")" != "[zbt]"$'\r' ] || fail "settings left plain"
[ "$(enciphered_setting "$dir" 计数2)" = 1 ] || fail "counter at exit: $(enciphered_setting "$dir" 计数2)"
[ "$(enciphered_setting "$dir" 一等奖)" = 一等奖 ] || fail "name lost at exit"
grep -qx 'peizhi.a' "$dir/.hidden" || fail "settings file not hidden"
history=("$dir/历史抽奖记录"/*)
[ "${#history[@]}" = 1 ] || fail "history copies: ${history[*]}"
case "$(basename "${history[0]}")" in
[0-9][0-9][0-9][0-9]年*月*日*抽奖结果.txt) ;;
*) fail "history name ${history[0]}" ;;
esac
cmp -s "${history[0]}" "$results" || fail "history copy differs from the results"
cp "${history[0]}" "$work/first-history.txt"

# The next start resumes: the level goes on at its freed place, with nobody drawn again.
start_app "$dir"
box=$(wait_window "提示")
press_in "$box" y
wait_window "$stage_title" >/dev/null
choose_level "一等奖"
idle=$SHOT
draw_one
wait_lines "$results" 4
wait_lines "$progress" 3
shot_text event-resumed-draw "$idle" "$WINNERS_BAND" 300
expect_stage "$SHOT"
third=$(gbk_cat "$results" | sed -n 4p | sed 's/  ------  一等奖\r$//')
case "$third" in A[0-2][0-9]) ;; *) fail "third winner '$third'" ;; esac
[ "$third" != "$first" ] && [ "$third" != "$second" ] || fail "drawn again after resume: $third"
cmp -s <(head -c "$(stat -c %s "$work/three-lines.txt")" "$results") "$work/three-lines.txt" ||
    fail "the resumed results do not begin with the stored ones"
[ "$(setting "$dir" 计数2)" = 2 ] || fail "counter after the resumed draw: '$(setting "$dir" 计数2)'"

# 退出, No: the progress dropped, a second history copy (or the first one renewed).
menu_choose $menu_x $menu_y "${MENU_EXIT[@]}"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" n
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ ! -e "$progress" ] || fail "progress kept after No"
[ "$(enciphered_setting "$dir" 计数2)" = 2 ] || fail "counter after No: $(enciphered_setting "$dir" 计数2)"
grep -qx 'peizhi.a' "$dir/.hidden" || fail "settings file not hidden"
history=("$dir/历史抽奖记录"/*)
current=0
earlier=0
for copy in "${history[@]}"; do
    if cmp -s "$copy" "$results"; then
        current=$((current + 1))
    elif cmp -s "$copy" "$work/first-history.txt"; then
        earlier=$((earlier + 1))
    fi
done
[ "$current" = 1 ] && [ $((current + earlier)) = "${#history[@]}" ] && [ "$earlier" -le 1 ] ||
    fail "history copies: ${history[*]}"

# 软件初始化: the run directory made clean, and a new instance in place of this one.
start_app "$dir"
stage=$(wait_window "$stage_title")
window_gone "提示" || fail "a resume offered after No"
menu_choose $menu_x $menu_y "${MENU_INITIALIZE[@]}"
box=$(wait_window "确定初始化？")
press_in "$box" Return
box=$(wait_window "信息：")
press_in "$box" Return
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
stage=$(wait_window "$stage_title")
restarted=$(xdotool getwindowpid "$stage")
e2e_pids+=("$restarted")
shot event-initialized
expect_not_blank "$SHOT"
[ ! -e "$results" ] || fail "results kept by the initialization"
[ ! -e "$progress" ] || fail "progress present after the initialization"
[ "$(setting "$dir" 一等奖)" = 一等奖 ] || fail "level name lost by the initialization"
[ "$(setting "$dir" 一等奖人数)" = 3 ] || fail "quota lost by the initialization"
[ -z "$(setting "$dir" 计数2)" ] || fail "counters kept by the initialization"
[ ! -e "$dir/底图.jpg" ] && cmp -s "$dir/底图_bak.jpg" "$E2E_RUN_TEMPLATE/底图.jpg" ||
    fail "the background picture is not set aside"
kill "$restarted"
verify_run_dirs
echo "event: ok"
