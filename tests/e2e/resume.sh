#!/usr/bin/env bash
# The resume offer at start-up and its two answers, seen through the next draw's records.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

prepare() {
    local dir
    dir=$(make_run_dir)
    write_small_list "$dir"
    write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=8
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
[jindu]
计数2=5
INI
    printf 'A0%s\r\n' 1 2 3 4 5 >"$dir/进度.a"
    for i in 1 2 3 4 5; do printf 'A0%s  ------  一等奖\r\n' "$i"; done |
        iconv -f UTF-8 -t GB18030 >"$dir/抽奖结果.txt"
    echo "$dir"
}

draw_one() {
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
}

# Yes: the counters, the results and the progress come back; the drawn stay out of the pool.
dir=$(prepare)
resumed=$dir
start_app "$dir"
box=$(wait_window "提示")
shot resume-question
press_in "$box" y
wait_window "QuorvaneVer5.5" >/dev/null
choose_level "一等奖"
shot resume-level-chosen
expect_stage "$SHOT"
draw_one
wait_lines "$dir/抽奖结果.txt" 6
winner=$(gbk_cat "$dir/抽奖结果.txt" | tail -n 1 | cut -c1-3)
case "$winner" in A0[1-5]) fail "an entry drawn before was drawn again: $winner" ;; esac
[ "$(head -c 5 "$dir/进度.a" | tr -d '\r\n')" = A01 ] || fail "progress does not start with the loaded lines"
wait_lines "$dir/进度.a" 6
[ "$(setting "$dir" 计数2)" = 6 ] || fail "counter after resume: $(setting "$dir" 计数2)"
kill "$APP_PID"

# No: a fresh draw; the first cycle replaces both files with the new run's lines only.
dir=$(prepare)
start_app "$dir"
box=$(wait_window "提示")
press_in "$box" n
box=$(wait_window "重新开始抽奖")
# 确定: the other button from the default 取消.
press_in "$box" Tab space
stage=$(wait_window "QuorvaneVer5.5")
choose_level "一等奖"
draw_one
wait_lines "$dir/抽奖结果.txt" 1
wait_lines "$dir/进度.a" 1
[ "$(setting "$dir" 计数2)" = 1 ] || fail "counter after a fresh start"
# Leaving without saving removes the progress, so the next start offers nothing.
close_window "$stage"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" n
wait_exit "$APP_PID"
[ ! -e "$dir/进度.a" ] || fail "progress kept after No"
# The start kept the given-up records, the exit the new run's results (one file when both
# came in the same second).
[ "$(ls "$dir/历史抽奖记录" | grep -c '进度\.a$')" = 1 ] || fail "no copy of the given-up progress"
case "$(ls "$dir/历史抽奖记录" | grep -c '抽奖结果\.txt$')" in 1 | 2) ;; *) fail "history copies" ;; esac
verify_draws "$dir"
# The progress written by hand above came before any audit log: its five winners cannot be
# checked, and the check says so rather than passing.
status=0
out=$("$E2E_DRAW" --verify "$resumed") || status=$?
[ "$status" = 1 ] || fail "the check of a log that begins with a resume exits with $status"
case "$out" in 无法核对：审计记录开始之前已有\ 5\ 名中奖者*) ;; *) fail "the check says: $out" ;; esac
echo "resume: ok"
