#!/usr/bin/env bash
# The program killed (SIGKILL) at random moments of a scripted event, many times over (200 by
# default, CRASH_ROUNDS to change it). After every kill the next start finds records that
# agree: the earlier results still at their head, the results' winners equal to the progress
# lines, the counter equal to the level's winners, nobody twice, each cycle whole or absent.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
checker="$(dirname "$0")/check_records.py"
start_x 1366x768
RANDOM=4242

dir=$(make_run_dir)
for i in $(seq -w 1 3000); do printf 'B%s\r\n' "$i"; done >"$dir/抽奖号码库.txt"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=3000
一等奖一次抽取人数=3
特等奖一次抽取人数=1
滚动速度=10
烟花时间=0.3
INI
level=2:一等奖:3000:3
before=$(mktemp -d /tmp/quorvane-before.XXXXXX)
work=$(mktemp -d /tmp/quorvane-crash.XXXXXX)

# The number of lines of a file; 0 when it does not exist yet.
line_count() {
    if [ -f "$1" ]; then
        tr -cd '\n' <"$1" | wc -c
    else
        echo 0
    fi
}

# The records as this start found them (a cut-short commit already finished) agree with each
# other and keep every line of the previous start's results; then they become the reference.
check_records() {
    local round=$1
    iconv -f GB18030 -t UTF-8 "$dir/peizhi.a" >"$work/settings.txt" ||
        fail "round $round: the settings file is unreadable"
    /usr/bin/python3 "$checker" "$before" "$dir" "$work/settings.txt" "$level" ||
        fail "round $round: $(ls -la "$dir"; cat "$dir/.stderr")"
    rm -f "$before/抽奖结果.txt"
    [ ! -f "$dir/抽奖结果.txt" ] || cp "$dir/抽奖结果.txt" "$before/"
}

rounds=${CRASH_ROUNDS:-200}
for round in $(seq 1 "$rounds"); do
    start_app "$dir"
    if [ -f "$dir/进度.a" ]; then
        box=$(wait_window "提示")
        press_in "$box" y
        window_gone "提示" || fail "round $round: the resume question stays"
    fi
    wait_window "QuorvaneVer5.5" >/dev/null
    check_records "$round"
    choose_level "一等奖"
    # A few whole cycles, then a kill at a random moment of the next one (or between cycles).
    for _ in $(seq $((RANDOM % 3))); do
        lines=$(line_count "$dir/抽奖结果.txt")
        xdotool key space
        xdotool key space
        wait_lines "$dir/抽奖结果.txt" $((lines + 3))
    done
    # The random pauses choose the moment of the kill: while entries scroll, while the batch
    # is drawn and written, or during the fireworks.
    xdotool key space
    sleep "0.$((RANDOM % 3))"
    xdotool key space
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
done
start_app "$dir"
box=$(wait_window "提示")
press_in "$box" y
wait_window "QuorvaneVer5.5" >/dev/null
check_records final
kill "$APP_PID"
verify_run_dirs
echo "crash: ok ($(line_count "$dir/抽奖结果.txt") winners over $rounds killed runs)"
