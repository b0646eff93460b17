#!/usr/bin/env bash
# `quorvane-draw --verify` on a run directory of 400 starts beside one of a single start, on
# the same list of 3,000,000 eleven-digit numbers (CR LF), as whole processes alternating,
# from a warm page cache: wall time, processor time (user and system, steadier than the wall on
# a shared machine) and peak memory (/usr/bin/time). The program writes both
# logs itself: one `quorvane-draw RUNDIR 一等奖`, and 400 of `quorvane-draw RUNDIR 一等奖
# --resume`, each of which records the list it loaded, resumes the saved progress (from the
# second start on) and draws a batch of five, as 400 starts of an evening would.
# Usage: bench/verify_vs_one_start.sh BUILD_DIR [RUNS] [STARTS]
set -euo pipefail
build=$1
runs=${2:-7}
starts=${3:-400}
draw=$build/app/quorvane-draw
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 3000000; i++) printf "1%010d\r\n", i * 7 }' >"$work/list.txt"
# A level's count per press is read only when the first level's is there too.
printf '[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=1000000\r\n特等奖一次抽取人数=1\r\n一等奖一次抽取人数=5\r\n' |
    iconv -f UTF-8 -t GB18030 >"$work/settings.ini"
for dir in one many; do
    mkdir "$work/$dir"
    cp "$work/list.txt" "$work/$dir/抽奖号码库.txt"
    cp "$work/settings.ini" "$work/$dir/peizhi.a"
done
"$draw" "$work/one" 一等奖 >/dev/null
for _ in $(seq "$starts"); do
    "$draw" "$work/many" 一等奖 --resume >/dev/null
done
for dir in one many; do
    log=$work/$dir/抽奖审计.jsonl
    echo "$dir: $(grep -c '"type":"list"' "$log") list records," \
        "$(grep -c '"type":"resume"' "$log") resumes, $(grep -c '"type":"batch"' "$log") batches" \
        "of $(grep -o '"position"' "$log" | wc -l) winners, $(wc -c <"$log") bytes"
    "$draw" --verify "$work/$dir" >"$work/$dir.verdict" ||
        { echo "$dir did not pass: $(head -1 "$work/$dir.verdict")"; exit 1; }
done
head -1 "$work/many.verdict"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: >"$work/one.txt"
: >"$work/many.txt"
for _ in $(seq "$runs"); do
    for dir in one many; do
        /usr/bin/time -f "%e %M %U %S" -a -o "$work/$dir.txt" "$draw" --verify "$work/$dir" >/dev/null
    done
done
wall() { cut -d' ' -f1 "$work/$1.txt" | median; }
peak() { cut -d' ' -f2 "$work/$1.txt" | median; }
processor() { awk '{ print $3 + $4 }' "$work/$1.txt" | median; }
many_s=$(wall many) many_kb=$(peak many) many_cpu=$(processor many)
one_s=$(wall one) one_kb=$(peak one) one_cpu=$(processor one)
echo "--verify, $starts starts: $many_s s ($many_cpu s processor), $many_kb KiB peak" \
    "(medians of $runs)"
echo "--verify, one start:  $one_s s ($one_cpu s processor), $one_kb KiB peak"
awk -v a="$many_s" -v b="$one_s" -v e="$many_cpu" -v f="$one_cpu" -v c="$many_kb" -v d="$one_kb" \
    'BEGIN { printf "ratios: wall %.2f x, processor %.2f x, peak memory %.2f x\n", a / b, e / f, c / d }'
