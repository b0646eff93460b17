#!/usr/bin/env bash
# A kill in the middle of an event, then the restart's resume question under a window manager
# that keeps the loading window on top: the question stands above every window, on the
# operator's screen. 否 then 取消 keeps every record and goes on; 否 then 确定 first keeps a
# dated copy of the records in 历史抽奖记录/, then starts afresh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
start_openbox || fail "no window manager"
work=$(mktemp -d /tmp/quorvane-give-up.XXXXXX)
stage_title=QuorvaneVer5.5

dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=8
禁用特效=真
INI

# The window the window manager stacks highest, as a decimal id.
topmost() {
    local last
    last=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tail -n 1)
    echo $((last))
}
# Waits until the window is the topmost one and no other window covers it.
expect_on_top() {
    local wid=$1 what=$2
    on_top() { [ "$(topmost)" = "$wid" ]; }
    wait_for 10 on_top || fail "$what is not on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
}

draw_one() {
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
}

# The restart's question, seen above the loading window, answered 否; then the second question,
# also on top. Prints the second question's id.
answer_no() {
    local box splash confirm
    box=$(wait_window "提示")
    splash=$(wait_window "QuorvaneV4.6")
    [ "$splash" != "$box" ] || fail "the loading window is the question"
    expect_on_top "$box" "the resume question"
    shot "give-up-$1-question"
    press_in "$box" n
    confirm=$(wait_window "重新开始抽奖")
    expect_on_top "$confirm" "the confirmation"
    shot "give-up-$1-confirmation"
    echo "$confirm"
}

# An evening: two winners, then a kill while the third press rolls.
start_app "$dir"
wait_window "$stage_title" >/dev/null
choose_level "一等奖"
draw_one
wait_lines "$dir/进度.a" 1
draw_one
wait_lines "$dir/进度.a" 2
xdotool key space
wait_button tingzhi.jpg
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
cp "$dir/抽奖结果.txt" "$dir/进度.a" "$work/"
counter=$(setting "$dir" 计数2)
[ "$counter" = 2 ] || fail "counter before the restart: $counter"

# 否, then 取消 (the default, Return): nothing is given up, and the draw goes on.
start_app "$dir"
confirm=$(answer_no cancel)
press_in "$confirm" Return
wait_window "$stage_title" >/dev/null
window_gone "重新开始抽奖" || fail "the confirmation stays"
cmp -s "$dir/抽奖结果.txt" "$work/抽奖结果.txt" || fail "the results changed after 取消"
cmp -s "$dir/进度.a" "$work/进度.a" || fail "the progress changed after 取消"
[ -z "$(ls -A "$dir/历史抽奖记录" 2>/dev/null)" ] || fail "a copy made after 取消"
# Gone on: the third winner joins the two, and nobody is drawn twice.
choose_level "一等奖"
draw_one
wait_lines "$dir/进度.a" 3
[ "$(sort "$dir/进度.a" | uniq -d)" = "" ] || fail "a winner drawn twice: $(cat "$dir/进度.a")"
[ "$(setting "$dir" 计数2)" = 3 ] || fail "counter after going on: $(setting "$dir" 计数2)"
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
cp "$dir/抽奖结果.txt" "$dir/进度.a" "$work/"

# 否, then 确定: the records are first kept in 历史抽奖记录/, then the start is a fresh one.
start_app "$dir"
confirm=$(answer_no ok)
# 确定: the other button from the default 取消.
press_in "$confirm" Tab space
wait_window "$stage_title" >/dev/null
kept_results=("$dir/历史抽奖记录"/*抽奖结果.txt)
kept_progress=("$dir/历史抽奖记录"/*进度.a)
[ "${#kept_results[@]}" = 1 ] && [ -f "${kept_results[0]}" ] ||
    fail "results copies: $(ls "$dir/历史抽奖记录")"
[ "${#kept_progress[@]}" = 1 ] && [ -f "${kept_progress[0]}" ] ||
    fail "progress copies: $(ls "$dir/历史抽奖记录")"
cmp -s "${kept_results[0]}" "$work/抽奖结果.txt" || fail "the results copy differs"
cmp -s "${kept_progress[0]}" "$work/进度.a" || fail "the progress copy differs"
[ "$(basename "${kept_progress[0]}" 进度.a)" = "$(basename "${kept_results[0]}" 抽奖结果.txt)" ] ||
    fail "the copies are not of one moment: ${kept_results[0]} ${kept_progress[0]}"
# A fresh start: the first cycle rewrites the records with the new winner alone.
choose_level "一等奖"
draw_one
wait_lines "$dir/进度.a" 1
[ "$(setting "$dir" 计数2)" = 1 ] || fail "counter after the fresh start: $(setting "$dir" 计数2)"
kill "$APP_PID"
rm -rf "$work"
echo "resume_give_up: ok"
