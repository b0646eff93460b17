#!/usr/bin/env bash
# The program killed (SIGKILL) at random moments of a scripted event, many times over: after
# every restart and resume no completed cycle is lost, and every record file holds whole lines
# of either its old or its new content, never a torn one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
RANDOM=4242

dir=$(make_run_dir)
for i in $(seq -w 1 300); do printf 'B%s\r\n' "$i"; done >"$dir/抽奖号码库.txt"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=1000
一等奖一次抽取人数=3
特等奖一次抽取人数=1
滚动速度=10
烟花时间=0.3
INI

# Each record line: a participant, or a participant with the level.
check_records() {
    local results progress
    results=$(gbk_cat "$dir/抽奖结果.txt" 2>/dev/null || true)
    progress=$(gbk_cat "$dir/进度.a" 2>/dev/null || true)
    if [ -n "$results" ]; then
        printf '%s\n' "$results" | grep -v -x -q -P 'B\d{3}  ------  一等奖\r' &&
            fail "a torn or foreign results line: $(printf '%s\n' "$results" | grep -v -x -P 'B\d{3}  ------  一等奖\r' | head -n 2)"
    fi
    if [ -n "$progress" ]; then
        printf '%s\n' "$progress" | grep -v -x -q -P 'B\d{3}\r' && fail "a torn progress line"
    fi
    [ -z "$results" ] || [ "$(tail -c 2 "$dir/抽奖结果.txt" | od -An -c | tr -d ' ')" = '\r\n' ] ||
        fail "results do not end with a line end"
    results_count=$(printf '%s' "$results" | grep -c . || true)
    progress_count=$(printf '%s' "$progress" | grep -c . || true)
}

completed=0
for round in $(seq 1 "${CRASH_ROUNDS:-30}"); do
    start_app "$dir"
    if [ -f "$dir/进度.a" ]; then
        box=$(wait_window "提示")
        press_in "$box" y
        window_gone "提示" || fail "round $round: the resume question stays"
    fi
    wait_window "QuorvaneVer5.5" >/dev/null
    sleep 0.5
    choose_level "一等奖"
    # A few whole cycles, then a kill at a random moment of the next one (or between cycles).
    cycles=$((RANDOM % 3))
    for _ in $(seq "$cycles"); do
        before=$(tr -cd '\n' <"$dir/抽奖结果.txt" 2>/dev/null | wc -c || echo 0)
        xdotool key space
        sleep 0.2
        xdotool key space
        wait_lines "$dir/抽奖结果.txt" $((before + 3))
        completed=$((completed + 1))
        sleep 0.4
    done
    xdotool key space
    sleep "0.$((RANDOM % 10))"
    xdotool key space
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true

    check_records
    # Every completed cycle is in both files; a cycle cut short adds at most one batch.
    if [ "$results_count" -lt $((completed * 3)) ]; then
        ls -la "$dir" >&2
        cat "$dir/.stderr" >&2
        fail "round $round: lost results ($results_count < $((completed * 3)))"
    fi
    [ "$progress_count" -le "$results_count" ] || fail "round $round: progress ahead of results"
    # A kill between the two writes leaves the progress one batch behind, for good.
    [ $((results_count - progress_count)) -le $((round * 3)) ] || fail "round $round: lost progress"
    completed=$((results_count / 3))
done
echo "crash: ok ($results_count winners over ${CRASH_ROUNDS:-30} killed runs)"
