#!/usr/bin/env bash
# A power cut at every point where a draw, an exit (both answers) or a software initialization
# changes the run directory's files: the program is killed right before each change in turn
# (E2E_POWER_CUT, loaded with LD_PRELOAD, counts the changes), then started again, and it
# draws once more. Each time the records must agree: no earlier result lost, the results'
# winners equal to the progress lines, each counter equal to its level's winners, nobody
# twice, no level past its quota, the settings readable, the cut cycle whole or absent.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
E2E_DRAW=${E2E_DRAW:?path of quorvane-draw}
E2E_POWER_CUT=${E2E_POWER_CUT:?path of the power cut library}
checker="$(dirname "$0")/check_records.py"
levels=(2:一等奖:9:3 3:二等奖:8:2)
start_x 1366x768
work=$(mktemp -d /tmp/quorvane-cut.XXXXXX)

# The event before each cut: six of the nine 一等奖 places drawn, the settings enciphered as
# an exit leaves them.
base=$(make_run_dir)
for i in $(seq -w 1 40); do printf 'P%s\r\n' "$i"; done >"$base/抽奖号码库.txt"
write_settings "$base" <<'INI'
[zbt]
界面大小=全屏
特等奖=
特等奖人数=1
特等奖一次抽取人数=1
一等奖=一等奖
一等奖人数=9
一等奖一次抽取人数=3
二等奖=二等奖
二等奖人数=8
二等奖一次抽取人数=2
滚动速度=10
禁用特效=真
INI
"$E2E_DRAW" "$base" 一等奖 >/dev/null
"$E2E_DRAW" "$base" 一等奖 --resume >/dev/null

# Copies the event into a fresh run directory; prints its path.
fresh_copy() {
    local dir="$work/run"
    rm -rf "$dir"
    cp -a "$base" "$dir"
    echo "$dir"
}

# The next start after the cut: one more draw of 二等奖, then the records are checked.
check_after_cut() {
    local dir=$1 what=$2 reset=${3:-} plain
    "$E2E_DRAW" "$dir" 二等奖 --resume >"$work/next.out" 2>"$work/next.err" ||
        fail "$what: the next start does not draw: $(cat "$work/next.err")"
    plain="$work/settings.txt"
    if iconv -f GB18030 -t UTF-8 "$dir/peizhi.a" 2>/dev/null | grep -q '^界面大小='; then
        iconv -f GB18030 -t UTF-8 "$dir/peizhi.a" >"$plain"
    else
        decipher_settings "$dir/peizhi.a" | iconv -f GB18030 -t UTF-8 >"$plain" ||
            fail "$what: the settings file is unreadable"
    fi
    /usr/bin/python3 "$checker" $reset "$base" "$dir" "$plain" "${levels[@]}" ||
        fail "$what: $(ls -la "$dir")"
    verify_draws "$dir"
}

# The number of changes an operation makes, from a run without a cut.
changes_in() {
    local log=$1
    [ -s "$log" ] || fail "no change counted in $log"
    wc -l <"$log"
}

# --- A draw: the headless draw of 一等奖's last batch, cut at every change.
log="$work/draw.log"
dir=$(fresh_copy)
QUORVANE_CUT_DIR="$dir" QUORVANE_CUT_LOG="$log" LD_PRELOAD="$E2E_POWER_CUT" \
    "$E2E_DRAW" "$dir" 一等奖 --resume >/dev/null
total=$(changes_in "$log")
grep -q 'rename .*/\.quorvane-commit' "$log" || fail "the draw commits without a note: $(cat "$log")"
for n in $(seq 1 "$total"); do
    dir=$(fresh_copy)
    QUORVANE_CUT_DIR="$dir" QUORVANE_CUT_AT="$n" LD_PRELOAD="$E2E_POWER_CUT" \
        "$E2E_DRAW" "$dir" 一等奖 --resume >/dev/null 2>&1 && fail "draw: cut $n did not happen"
    check_after_cut "$dir" "draw, cut before change $n of $total"
done
echo "power cut: a draw, $total points"

# --- The stage's exit and initialization, driven through the real window. The cut is armed
# once the stage is up, so it falls inside the operation itself.
stage_title="QuorvaneVer5.5"

# Starts the stage on the run directory with the cut library; waits until the stage is up
# after the resume question was answered Yes. The cut is armed then.
start_stage() {
    local dir=$1 cut=$2 log=$3 box attempt
    rm -f "$work/armed"
    for attempt in 1 2 3; do
        (cd "$dir" && QUORVANE_CUT_DIR="$dir" QUORVANE_CUT_AT="$cut" QUORVANE_CUT_LOG="$log" \
            QUORVANE_CUT_ARM="$work/armed" LD_PRELOAD="$E2E_POWER_CUT" exec ./quorvane) \
            >"$work/stage.out" 2>&1 &
        APP_PID=$!
        e2e_pids+=("$APP_PID")
        while kill -0 "$APP_PID" 2>/dev/null && ! xdotool search --onlyvisible --name '^提示$' \
            >/dev/null 2>&1; do
            sleep 0.05
        done
        kill -0 "$APP_PID" 2>/dev/null && break
        # On a busy machine the stage has been seen failing to connect to the X server that
        # answers xdotool at the same moment; nothing of the run directory was touched then.
        grep -q 'could not connect to display' "$work/stage.out" ||
            fail "the stage ended at start: $(cat "$work/stage.out")"
        echo "power cut: the stage could not connect to $DISPLAY (attempt $attempt)" >&2
        [ "$attempt" -lt 3 ] || fail "the stage cannot connect to $DISPLAY"
        sleep 1
    done
    box=$(wait_window "提示")
    press_in "$box" y
    window_gone "提示" || fail "the resume question stays"
    wait_window "$stage_title" >/dev/null
    touch "$work/armed"
}

# Presses KEY in the window TITLE when it appears, unless the program has ended first. AGAIN,
# when given, is a command run again whenever nothing has appeared for five seconds.
answer_unless_cut() {
    local title=$1 key=$2 again=${3:-} id deadline=$((SECONDS + 60)) retry=$((SECONDS + 5))
    while kill -0 "$APP_PID" 2>/dev/null; do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            press_in "$id" "$key"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled '$title' while the program runs"
        if [ -n "$again" ] && [ "$SECONDS" -ge "$retry" ]; then
            $again
            retry=$((SECONDS + 5))
        fi
        sleep 0.05
    done
}

# The close request to the stage, while it is still there.
close_stage() {
    local stage
    stage=$(xdotool search --onlyvisible --name "^${stage_title}\$" 2>/dev/null | head -n 1 || true)
    [ -z "$stage" ] || close_window "$stage" 2>/dev/null || true
}

exit_with() {
    local answer=$1
    wait_window "$stage_title" >/dev/null
    close_stage
    answer_unless_cut "退出软件需要保存进度吗？" "$answer" close_stage
    wait_exit "$APP_PID" 30
}

initialize() {
    menu_choose 1000 500 "${MENU_INITIALIZE[@]}"
    answer_unless_cut "确定初始化？" Return
    answer_unless_cut "信息：" Return
    wait_exit "$APP_PID" 30
}

# A whole initialization starts a new instance: it is stopped before the next start.
stop_restarted_stage() {
    local restarted
    restarted=$(wait_window "$stage_title")
    kill "$(xdotool getwindowpid "$restarted")"
    window_gone "$stage_title" || fail "the restarted stage stays"
}

for operation in "exit_with y" "exit_with n" initialize; do
    log="$work/operation.log"
    rm -f "$log"
    dir=$(fresh_copy)
    start_stage "$dir" 0 "$log"
    $operation
    [ "$operation" != initialize ] || stop_restarted_stage
    total=$(changes_in "$log")
    for n in $(seq 1 "$total"); do
        dir=$(fresh_copy)
        start_stage "$dir" "$n" /dev/null
        $operation
        [ "$EXIT_CODE" = 137 ] || fail "$operation: cut $n did not happen (exit $EXIT_CODE)"
        reset=
        [ "$operation" != initialize ] || reset=--reset-allowed
        check_after_cut "$dir" "$operation, cut before change $n of $total" $reset
        # The background picture is set aside whole or not at all.
        cmp -s "$dir/底图.jpg" "$E2E_RUN_TEMPLATE/底图.jpg" ||
            cmp -s "$dir/底图_bak.jpg" "$E2E_RUN_TEMPLATE/底图.jpg" ||
            fail "$operation, cut $n: the background picture is lost"
    done
    echo "power cut: $operation, $total points"
done
echo "power cut: ok"
