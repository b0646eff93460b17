#!/usr/bin/env bash
# The scroll frame period on a real X server: 10 s of scrolling at 滚动速度 30 with the frame
# log on, then the mean period and the longest frame from the log the stage writes.
# Usage: bench/frame_period.sh RUN_DIRECTORY   (the laid-out run directory, e.g. build/run)
set -euo pipefail
template=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$template/quorvane" "$work/"
cp -r "$template/wav" "$work/"
awk 'BEGIN { for (i = 0; i < 3276000; i++) printf "1%010d\r\n", i * 7 }' >"$work/抽奖号码库.txt"
printf '%s\r\n' '[zbt]' '界面大小=全屏' '特等奖=' '一等奖=一等奖' '一等奖人数=100' \
    '一等奖一次抽取人数=100' '特等奖一次抽取人数=1' '列1=1' '列2=10' '滚动速度=30' '禁用特效=真' \
    '帧日志=真' | iconv -f UTF-8 -t GB18030 >"$work/peizhi.a"

xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    cd "$1"
    ./quorvane 2>/dev/null &
    pid=$!
    until xdotool search --onlyvisible --name "^QuorvaneVer5.5\$" >/dev/null 2>&1 &&
          ! xdotool search --onlyvisible --name "^QuorvaneV4.6\$" >/dev/null 2>&1; do sleep 0.1; done
    sleep 0.5
    xdotool mousemove --sync 220 693 click 1 key ctrl+a
    printf %s 一等奖 | xclip -selection clipboard -i
    xdotool key ctrl+v
    sleep 0.3
    xdotool key space
    sleep 10
    xdotool key space
    for _ in $(seq 100); do [ -s 帧日志.txt ] && break; sleep 0.1; done
    kill "$pid"; wait "$pid" 2>/dev/null || true' _ "$work"

awk 'NR > 1 { d = $1 - prev; sum += d; n++; if (d > max) max = d }
     { prev = $1 }
     END { printf "frames: %d, mean period: %.2f ms, longest: %.2f ms\n", n + 1, sum / n / 1000, max / 1000 }' \
    "$work/帧日志.txt"
