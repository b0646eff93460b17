#!/usr/bin/env bash
# Where the stage keeps its event: a portable folder is its own run directory wherever the
# program is started from; a directory named on the command line is used instead, also by
# the new instance after 软件初始化; the instance lock is per run directory; a directory that
# does not exist is refused.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
stage_title="QuorvaneVer5.5"

# Starts PROGRAM [ARGS...] from the root directory, as a launcher or a terminal elsewhere would.
start_from_elsewhere() {
    local log
    log=$(mktemp)
    (cd / && exec "$@") >"$log" 2>&1 &
    APP_PID=$!
    APP_LOG=$log
    e2e_pids+=("$APP_PID")
}

quit_without_progress() {
    menu_choose 1000 500 "${MENU_EXIT[@]}"
    press_in "$(wait_window "退出软件需要保存进度吗？")" n
    wait_exit "$APP_PID"
    [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
}

# The portable folder.
portable=$(make_run_dir)
write_small_list "$portable"
start_from_elsewhere "$portable/quorvane"
wait_window "$stage_title" >/dev/null
[ -e "$portable/config.ini" ] || fail "portable: no lock in the program's folder"
shot rundir-portable
quit_without_progress
[ -s "$portable/peizhi.a" ] || fail "portable: no settings written in the program's folder"
rm "$portable/config.ini" "$portable/peizhi.a"

# A given directory: everything happens there, nothing in the program's folder.
event=$(mktemp -d /tmp/quorvane-event.XXXXXX)
cp -r "$portable/wav" "$portable/底图.jpg" "$event/"
write_small_list "$event"
start_from_elsewhere "$portable/quorvane" "$event"
wait_window "$stage_title" >/dev/null
first=$APP_PID
[ -e "$event/config.ini" ] || fail "given: no lock in the given directory"
[ ! -e "$portable/config.ini" ] || fail "given: a lock in the program's folder"
shot rundir-given

# The lock is per run directory: a second start on the same directory ends silently, one on
# the portable folder comes up beside it.
windows=$(visible_windows)
start_from_elsewhere "$portable/quorvane" "$event"
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "second start on the given directory: exit code $EXIT_CODE"
[ "$(visible_windows)" = "$windows" ] || fail "second start on the given directory showed a window"
start_from_elsewhere "$portable/quorvane"
for _ in $(seq 200); do
    [ "$(xdotool search --onlyvisible --name "^${stage_title}\$" | wc -l)" = 2 ] && break
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --name "^${stage_title}\$" | wc -l)" = 2 ] ||
    fail "the portable folder's stage did not come up beside the given directory's"
kill "$APP_PID"
wait_exit "$APP_PID"
rm -f "$portable/config.ini" "$portable/peizhi.a"
APP_PID=$first

# 软件初始化 restarts the program on the same given directory.
menu_choose 1000 500 "${MENU_INITIALIZE[@]}"
press_in "$(wait_window "确定初始化？")" Return
press_in "$(wait_window "信息：")" Return
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "initialization: exit code $EXIT_CODE"
stage=$(wait_window "$stage_title")
APP_PID=$(xdotool getwindowpid "$stage")
e2e_pids+=("$APP_PID")
tr '\0' '\n' <"/proc/$APP_PID/cmdline" | grep -qxF "$event" ||
    fail "the restarted program is not on the given directory: $(tr '\0' ' ' <"/proc/$APP_PID/cmdline")"
[ ! -e "$event/底图.jpg" ] && [ -e "$event/底图_bak.jpg" ] || fail "the initialization was not in the given directory"
[ -e "$portable/底图.jpg" ] || fail "the initialization touched the program's folder"
[ ! -e "$portable/config.ini" ] && [ ! -e "$portable/peizhi.a" ] ||
    fail "the restarted program used the program's folder"
kill "$APP_PID"

# A directory that does not exist: a line on standard error, code 2, no window.
start_from_elsewhere "$portable/quorvane" /nonexistent/event
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 2 ] || fail "missing directory: exit code $EXIT_CODE"
grep -q '/nonexistent/event' "$APP_LOG" || fail "missing directory: no message ($(cat "$APP_LOG"))"
[ ! -e /nonexistent ] || fail "the missing directory was created"
echo "rundir: ok"
