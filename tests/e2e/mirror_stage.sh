#!/usr/bin/env bash
# The spare computer: the stage keeps its event in a mirror folder chosen from the menu (备份位置…),
# draws, and is killed; a second stage started on the mirror folder offers the resume and
# carries the event on with the same winners. A folder inside the run directory or holding it is
# refused, and another event's mirror is taken over only after a yes.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
stage_title="QuorvaneVer5.5"

dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=10
一等奖一次抽取人数=1
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
INI
stick=$(mktemp -d /tmp/quorvane-stick.XXXXXX)
echo "$stick" >>"$E2E_RUN_DIRS"

draw_one() {
    choose_level 一等奖
    click_start_stop
    wait_button tingzhi.jpg
    click_start_stop
}

# The stick already holds another event's mirror.
printf 'quorvane-mirror 1\nserved\t1\t2\t/elsewhere/event\n' >"$stick/.quorvane-mirror"
mkdir "$dir/inside"

start_app "$dir"
wait_window "$stage_title" >/dev/null
# A folder inside the run directory, and one holding it, are refused with a word why.
for refused in "$dir/inside" "$(dirname "$dir")"; do
    menu_choose 1000 500 "${MENU_MIRROR[@]}"
    answer_file_dialog "备份位置" "$refused"
    press_in "$(wait_window "信息：")" Return
    window_gone "信息：" || fail "the refusal of $refused stays"
    [ -z "$(setting "$dir" 镜像目录)" ] || fail "$refused is kept as the mirror"
done
[ -z "$(ls -A "$dir/inside")" ] || fail "the mirror wrote inside the run directory: $(ls -A "$dir/inside")"
# Another event's mirror: asked first, 否 by default.
menu_choose 1000 500 "${MENU_MIRROR[@]}"
answer_file_dialog "备份位置" "$stick"
press_in "$(wait_window "信息：")" Return
window_gone "信息：" || fail "the question about another event's mirror stays"
[ -z "$(setting "$dir" 镜像目录)" ] || fail "another event's mirror is taken over without a yes"
[ ! -e "$stick/抽奖号码库.txt" ] || fail "another event's mirror is written without a yes"
menu_choose 1000 500 "${MENU_MIRROR[@]}"
answer_file_dialog "备份位置" "$stick"
press_in "$(wait_window "信息：")" y
wait_same "$stick/抽奖号码库.txt" "$dir/抽奖号码库.txt"
[ "$(setting "$dir" 镜像目录)" = "$stick" ] || fail "the mirror is not kept: $(setting "$dir" 镜像目录)"
draw_one
wait_lines "$dir/进度.a" 1
wait_same "$stick/进度.a" "$dir/进度.a"
wait_same "$stick/抽奖结果.txt" "$dir/抽奖结果.txt"
wait_same "$stick/抽奖审计.jsonl" "$dir/抽奖审计.jsonl"
# The press's line of the check, with its 校验码 as the main stage's corner shows it.
main_press=$("$E2E_DRAW" --verify "$dir" | grep '^第 1 批') || fail "no first press on the main laptop"
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
window_gone "$stage_title" || fail "the killed stage stays"
cp "$dir/抽奖结果.txt" "$E2E_SHOTS/mirror-main-results.txt"

# The spare: the program started on the mirror folder.
(cd "$stick" && exec "$dir/quorvane" "$stick") >"$E2E_SHOTS/mirror-spare.log" 2>&1 &
APP_PID=$!
APP_DIR=$stick
e2e_pids+=("$APP_PID")
box=$(wait_window "提示")
press_in "$box" y
wait_window "$stage_title" >/dev/null
draw_one
wait_lines "$stick/进度.a" 2
shot mirror-spare-stage
expect_stage "$SHOT"
# The main laptop's winners, then the spare's new ones, nobody twice.
[ "$(head -n 1 "$stick/抽奖结果.txt")" = "$(cat "$E2E_SHOTS/mirror-main-results.txt")" ] ||
    fail "the spare lost the main laptop's winners: $(gbk_cat "$stick/抽奖结果.txt")"
[ "$(sort "$stick/进度.a" | uniq -d)" = "" ] || fail "a winner drawn twice: $(cat "$stick/进度.a")"
verify_draws "$stick"
verify_draws "$dir"
# The spare carries the same first press, with the same 校验码.
[ "$("$E2E_DRAW" --verify "$stick" | grep '^第 1 批')" = "$main_press" ] ||
    fail "the spare's first press differs from the main laptop's"
grep -q '校验码' <<<"$main_press" || fail "no code in: $main_press"
echo "mirror stage: ok"
