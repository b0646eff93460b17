#!/usr/bin/env bash
# Start-up as the operator meets it: the stage on screen, a second copy refused silently, a
# missing candidate list, and the global hotkeys while another program has the focus.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

# A missing candidate list: the message, then the end of the program with code 0.
dir=$(make_run_dir)
rm "$dir/抽奖号码库.txt"
start_app "$dir"
box=$(wait_window "抽奖号码库文件不存在")
shot startup-missing-list
expect_not_blank "$SHOT"
press_in "$box" Return
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "missing list: exit code $EXIT_CODE"
xdotool search --onlyvisible --name '^QuorvaneVer5.5$' >/dev/null 2>&1 && fail "stage shown without a list"

# The stage comes up; a second instance ends silently with code 0, the first runs on.
dir=$(make_run_dir)
start_app "$dir"
stage=$(wait_window "QuorvaneVer5.5")
first=$APP_PID
shot_stage startup-stage
start_app "$dir"
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "second instance: exit code $EXIT_CODE"
[ "$(xdotool search --onlyvisible --name '^QuorvaneVer5.5$' | wc -l)" = 1 ] || fail "two stages"
kill -0 "$first" || fail "the first instance ended"

# F1 opens and closes the results window while another program has the focus.
xmessage -geometry 300x80+900+600 "another program" &
e2e_pids+=($!)
other=$(wait_window "xmessage")
focus_window "$other"
xdotool key F1
wait_window "中奖结果" >/dev/null
shot startup-results-by-f1
expect_not_blank "$SHOT"
focus_window "$other"
xdotool key F1
window_gone "中奖结果" || fail "F1 did not close the results window"
kill -0 "$first" || fail "the stage ended"
verify_run_dirs
echo "startup: ok"
