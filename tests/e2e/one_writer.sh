#!/usr/bin/env bash
# One writer per event folder, on the real stage: an exit cancelled with 取消 leaves the stage
# holding the folder's lock and the list's; quorvane-draw's writing commands (a press, --import,
# --close-checkin) then refuse in one sentence, with exit code 1, and change no byte of the
# folder. Once the stage has exited, the same commands work.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
E2E_DRAW=${E2E_DRAW:?path of quorvane-draw}
start_x 1366x768
fixtures=$(cd "$(dirname "$0")/../office/fixtures" && pwd)
held_sentence='这个活动文件夹正在被抽奖程序使用（另一个抽奖程序或 quorvane-draw 正在运行），请先退出它再试。'

dir=$(make_run_dir)
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
一等奖=一等奖
一等奖人数=3
一等奖一次抽取人数=1
禁用特效=真
INI
# Check-ins to close: --close-checkin would replace the list with them.
printf '2026-12-15T19:05:07+08:00\tA03\t手机\n2026-12-15T19:05:08+08:00\tA07\t现场\n' \
    >"$dir/签到记录.txt"

start_app "$dir"
stage=$(wait_window "QuorvaneVer5.5")
close_window "$stage"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" Escape
window_gone "退出软件需要保存进度吗？" || fail "the exit question stays after 取消"
kill -0 "$APP_PID" || fail "the stage ended after 取消"
shot_stage one-writer-after-cancel

if flock -n "$dir/抽奖号码库.txt" true; then fail "the list is unlocked after 取消"; fi
if flock -n "$dir/config.ini" true; then fail "the folder's lock is free after 取消"; fi

# Every file of the folder with its checksum; the stage's own output files aside.
listing() {
    (cd "$dir" && find . -path ./.stdout -prune -o -path ./.stderr -prune -o -print | sort &&
        find . -type f ! -name .stdout ! -name .stderr -print0 | sort -z | xargs -0 sha256sum)
}
before=$(listing)
refused() {
    local what=$1 status=0
    shift
    "$E2E_DRAW" "$@" >"$dir.out" 2>"$dir.err" || status=$?
    [ "$status" = 1 ] || fail "$what: exit code $status: $(cat "$dir.err")"
    [ "$(cat "$dir.err")" = "$held_sentence" ] || fail "$what says: $(cat "$dir.err")"
    [ ! -s "$dir.out" ] || fail "$what prints: $(cat "$dir.out")"
    [ "$(listing)" = "$before" ] || fail "$what changed the folder: $(diff <(echo "$before") <(listing))"
}
refused "a press" "$dir" 一等奖
refused "a resumed press" "$dir" 一等奖 --resume
refused "--import" --import "$fixtures/名单.xlsx" "$dir"
refused "--close-checkin" --close-checkin "$dir"
kill -0 "$APP_PID" || fail "the stage ended meanwhile"

# The stage exits (否): the folder is free, and the commands write again.
close_window "$stage"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" n
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "the stage's exit code $EXIT_CODE"
"$E2E_DRAW" --close-checkin "$dir" >/dev/null 2>"$dir.err" || fail "--close-checkin: $(cat "$dir.err")"
[ "$(gbk_cat "$dir/抽奖号码库.txt")" = $'A03\r\nA07\r' ] || fail "list: $(gbk_cat "$dir/抽奖号码库.txt")"
"$E2E_DRAW" "$dir" 一等奖 >/dev/null 2>"$dir.err" || fail "a press: $(cat "$dir.err")"
verify_run_dirs
rm -f "$dir.out" "$dir.err"
echo "one writer: ok"
