#!/usr/bin/env bash
# CPU of the stage while it rolls and while it idles, beside its floor, at 1920 × 1080 and
# 3840 × 2160, with long entries and with short ones: the program and the X server together
# (utime + stime of both from /proc/PID/stat), each on an X server of its own and each stage in
# a fresh run directory. The stage rolls ten entries a press in five columns at 滚动速度 30 over
# its background picture, at a readable size and in fewer columns where five do not fit; the
# floor (floor_rolling) is a plain Qt window with the same background whose one label takes ten
# entries every 30 ms, at the same size and in as many columns.
# Usage: bench/rolling_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-10}
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

# 2,000 entries of a kind: long as an HR list has them (department, name, staff number), or
# short (a name alone).
write_list() {
    awk -v kind="$1" 'BEGIN {
        split("市场部 研发中心 财务部 人力资源部 客户服务部 生产部", d, " ")
        split("欧阳 王 李 张 刘 陈 司马 赵 黄 周", s, " ")
        split("晓明 志远 婷 建国 雨涵 子轩 静 浩然 思琪 伟", g, " ")
        for (i = 0; i < 2000; i++) {
            name = s[int(i / 6) % 10 + 1] g[int(i / 60) % 10 + 1]
            if (kind == "long")
                printf "%s %s %05d\r\n", d[i % 6 + 1], name, i
            else
                printf "%s%d\r\n", name, i % 6
        }
    }' >"$run_dir/抽奖号码库.txt"
}
settings() {
    printf '%s\r\n' '[zbt]' '界面大小=全屏' '特等奖=' '一等奖=一等奖' '一等奖人数=2000' \
        '特等奖一次抽取人数=1' '一等奖一次抽取人数=10' '列1=1' '列2=5' '滚动速度=30' '禁用特效=真' '背景音乐=假' |
        iconv -f UTF-8 -t GB18030 >"$run_dir/peizhi.a"
}

# Starts an X server of SIZE; its pid goes to XPID, DISPLAY is set.
start_x() {
    local fifo display
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    XPID=$!
    pids+=("$XPID")
    read -r display <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$display"
}

# Clock ticks (utime + stime) of the processes named by their pids.
ticks() {
    local pid total=0 fields
    for pid in "$@"; do
        read -ra fields <"/proc/$pid/stat"
        # Fields 14 and 15 (1-based), counted after the name in parentheses.
        total=$((total + fields[13] + fields[14]))
    done
    echo "$total"
}

# Percent of one core that the processes take over the next SECONDS.
cpu_percent() {
    local before after
    before=$(ticks "$@")
    sleep "$seconds"
    after=$(ticks "$@")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        'BEGIN { printf "%.2f", t * 100 / hz / s }'
}

wait_title() {
    until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do sleep 0.1; done
}

for run in 1920x1080:long 1920x1080:short 3840x2160:long 3840x2160:short; do
    size=${run%:*}
    kind=${run#*:}
    height=${size#*x}
    run_dir=$work/$size-$kind
    mkdir "$run_dir"
    cp "$build/run/quorvane" "$build/run/底图.jpg" "$run_dir/"
    cp -r "$build/run/wav" "$run_dir/"
    write_list "$kind"
    start_x "$size"
    settings
    (cd "$run_dir" && exec ./quorvane) >/dev/null 2>&1 &
    app=$!
    pids+=("$app")
    wait_title '^QuorvaneVer5.5$'
    while xdotool search --onlyvisible --name '^QuorvaneV4.6$' >/dev/null 2>&1; do sleep 0.1; done
    sleep 2
    idle=$(cpu_percent "$app" "$XPID")
    # The level box at its default place, then Space.
    xdotool mousemove --sync 234 $((height - 75)) click 1 key ctrl+a
    printf %s 一等奖 | xclip -selection clipboard -i
    # A paste before the clipboard is served leaves the box empty, and Space then draws nothing.
    until [ "$(xclip -selection clipboard -o 2>/dev/null)" = 一等奖 ]; do sleep 0.1; done
    xdotool key ctrl+v
    sleep 0.5
    xdotool key space
    sleep 1
    rolling=$(cpu_percent "$app" "$XPID")
    kill "$app"; wait "$app" 2>/dev/null || true
    kill "$XPID"
    wait "$app" "$XPID" 2>/dev/null || true

    start_x "$size"
    "$build/bench/floor_rolling" "$run_dir/底图.jpg" "$run_dir/抽奖号码库.txt" 2>/dev/null &
    floor=$!
    pids+=("$floor")
    wait_title '^FloorRolling$'
    sleep 2
    floor_rolling=$(cpu_percent "$floor" "$XPID")
    kill "$floor"; wait "$floor" 2>/dev/null || true
    kill "$XPID"
    wait "$floor" "$XPID" 2>/dev/null || true

    awk -v s="$size" -v k="$kind" -v r="$rolling" -v f="$floor_rolling" -v i="$idle" 'BEGIN {
        printf "%s %s: stage rolling %.1f %%, floor %.1f %%, ratio %.2f x; stage idle %.2f %%\n",
            s, k, r, f, r / f, i }'
done
