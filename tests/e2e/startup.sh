#!/usr/bin/env bash
# Start-up as the operator meets it: the stage on screen, a second copy refused silently (it
# brings the running stage forward), a missing candidate list, and the global hotkeys while another program has the focus.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

# "above" or "below": window A against window B in the X server's stacking order.
stacking() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from Xlib import display
d = display.Display()
order = [w.id for w in d.screen().root.query_tree().children]
def top(wid):
    w = d.create_resource_object('window', wid)
    while True:
        parent = w.query_tree().parent
        if parent.id == d.screen().root.id:
            return w.id
        w = parent
a, b = top(int(sys.argv[1])), top(int(sys.argv[2]))
print("above" if order.index(a) > order.index(b) else "below")
PY
}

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

# A second start while another program covers the stage brings the stage forward, with no
# message, and ends with code 0.
shot startup-before-cover
uncovered=$SHOT
xmessage -geometry 500x200+400+250 "covering the stage" &
cover_pid=$!
e2e_pids+=("$cover_pid")
cover=$(wait_window "xmessage")
focus_window "$cover"
[ "$(stacking "$stage" "$cover")" = below ] || fail "the other program is not over the stage"
shot startup-covered
[ "$(pixels_differing 10 500x200+400+250 "$uncovered" "$SHOT")" -gt 10000 ] ||
    fail "the other program does not show over the stage"
windows_before=$(visible_windows | wc -l)
start_app "$dir"
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "second start: exit code $EXIT_CODE"
stage_above() { [ "$(stacking "$stage" "$cover")" = above ]; }
wait_for 5 stage_above || fail "a second start did not bring the stage forward"
shot startup-second-start-raises
# The stage covers the other program's window again: the region shows what it showed before.
[ "$(pixels_differing 10 500x200+400+250 "$uncovered" "$SHOT")" -lt 1000 ] ||
    fail "the other program still shows over the stage"
[ "$(visible_windows | wc -l)" = "$windows_before" ] || fail "a second start opened a window"
kill "$cover_pid"
window_gone "xmessage" || fail "xmessage still open"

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
