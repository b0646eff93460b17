#!/usr/bin/env bash
# quorvane-draw (settings, list, one draw, records) beside the floor loader (read the list and
# split it into an arena), as whole processes on the full list of 3,276,000 eleven-digit
# numbers, alternating, from a warm page cache: wall time and peak memory (/usr/bin/time).
# Usage: bench/load_vs_floor.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 3276000; i++) printf "1%010d\r\n", i * 7 }' >"$work/list.txt"
printf '[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=1000000\r\n一等奖一次抽取人数=1\r\n' |
    iconv -f UTF-8 -t GB18030 >"$work/settings.ini"
cat "$work/list.txt" >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: >"$work/draw.txt"
: >"$work/floor.txt"
for run in $(seq "$runs"); do
    # A fresh run directory each time: the same work as the first draw of an event.
    rm -rf "$work/run"
    mkdir "$work/run"
    cp "$work/list.txt" "$work/run/抽奖号码库.txt"
    cp "$work/settings.ini" "$work/run/peizhi.a"
    /usr/bin/time -f "%e %M" -a -o "$work/draw.txt" \
        "$build/app/quorvane-draw" "$work/run" 一等奖 --seed "$run" >/dev/null
    /usr/bin/time -f "%e %M" -a -o "$work/floor.txt" \
        "$build/bench/floor_loader" "$work/run/抽奖号码库.txt" >/dev/null
done
draw_s=$(cut -d' ' -f1 "$work/draw.txt" | median)
draw_kb=$(cut -d' ' -f2 "$work/draw.txt" | median)
floor_s=$(cut -d' ' -f1 "$work/floor.txt" | median)
floor_kb=$(cut -d' ' -f2 "$work/floor.txt" | median)
echo "quorvane-draw: $draw_s s, $draw_kb KiB peak (median of $runs)"
echo "floor loader:  $floor_s s, $floor_kb KiB peak"
awk -v a="$draw_s" -v b="$floor_s" -v c="$draw_kb" -v d="$floor_kb" \
    'BEGIN { printf "ratios: wall %.2f x, peak memory %.2f x\n", a / b, c / d }'
