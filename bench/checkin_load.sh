#!/usr/bin/env bash
# 签到 under load, on loopback: 3,000 check-ins of distinct entries from 300 connections
# (each its own address) against the stage showing the wall, then against the floor (the same
# HTTP library answering at once, bench/checkin_floor.cpp); the latencies' medians and 99th
# percentiles and their ratios. Meanwhile the stage's frame period: with 帧日志=真 the stage
# draws the wall anew every 30 ms (its scroll period) and logs when each drawing ends; the
# mean gap and the longest over 3 s of the idle wall (the floor) and over the load, and their
# ratios. Then the same load with the stage killed (SIGKILL) half-way:
# every acknowledged check-in must be in 签到记录.txt, and the restarted stage comes back to
# the wall with them.
# Usage: bench/checkin_load.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
client=$build/bench/checkin_client
floor=$build/bench/checkin_floor
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
entries=3000
connections=300
token=0123456789abcdef0123456789abcdef
port=$((20000 + $$ % 20000))

# Every entry is typed by its 工号.
for i in $(seq 1 $entries); do echo $((100000 + i)); done >"$work/typed.txt"

wait_port() {
    for _ in $(seq 300); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "nothing listens on port $1" >&2
    exit 1
}

# A run directory whose stage opens on the wall (as after a restart during check-in); any
# further settings of section zbt follow the directory. Each address of the client checks in
# ten entries, ten phones behind one address: the one-phone-one-person rule is off.
make_event() {
    local dir=$1
    shift
    mkdir -p "$dir"
    cp "$build/run/quorvane" "$dir/"
    cp -r "$build/run/wav" "$dir/"
    awk -v n=$entries 'BEGIN { for (i = 1; i <= n; i++) printf "%d 员工%d\r\n", 100000 + i, i }' |
        iconv -f UTF-8 -t GB18030 >"$dir/抽奖号码库.txt"
    printf '%s\r\n' '[zbt]' '界面大小=全屏' "$@" '[qiandao]' "端口=$port" '签到=真' "令牌=$token" '一机一人=假' |
        iconv -f UTF-8 -t GB18030 >"$dir/peizhi.a"
}

start_stage() {
    (cd "$1" && exec ./quorvane) >/dev/null 2>&1 &
    stage=$!
    pids+=("$stage")
    wait_port "$port"
}

# The entries of a record (UTF-8: time, entry, how) that were typed as 工号.
recorded_numbers() {
    cut -f2 "$1" | cut -d' ' -f1 | sort
}

export -f wait_port
Xvfb_display() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    pids+=($!)
    read -r display <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$display"
}
Xvfb_display
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "== floor: the HTTP library answering at once"
"$floor" "$port" &
pids+=($!)
wait_port "$port"
"$client" "$port" "$token" "$work/typed.txt" $connections "$work/floor-acks.txt" | tee "$work/floor.txt"
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
sleep 0.5

# The monotonic clock in microseconds, the clock of the frame log and of the client's times.
now_us() { /usr/bin/python3 -c 'import time; print(time.monotonic_ns() // 1000)'; }
# The log holds a frame drawn after $2 (it is appended about once a second).
logged_past() { [ -s "$1" ] && [ "$(tail -n 1 "$1" | tr -d '\r')" -gt "$2" ]; }
wait_logged_past() {
    for _ in $(seq 100); do
        logged_past "$1" "$2" && return 0
        sleep 0.1
    done
    echo "FAIL: the stage logged no frame after $2 us" >&2
    exit 1
}
# The frame periods that overlap [FROM, TO]: their count, mean and longest, in ms.
periods() {
    tr -d '\r' <"$1" | awk -v from="$2" -v to="$3" '
        NR > 1 && $1 > from && prev < to { d = $1 - prev; sum += d; n++; if (d > max) max = d }
        { prev = $1 }
        END { printf "%d %.2f %.2f\n", n, sum / n / 1000, max / 1000 }'
}

echo "== the stage's pages, the wall on screen"
make_event "$work/run" '帧日志=真'
start_stage "$work/run"
frames=$work/run/帧日志.txt
wait_logged_past "$frames" 0
idle_from=$(now_us)
sleep 3
idle_to=$(now_us)
"$client" "$port" "$token" "$work/typed.txt" $connections "$work/acks.txt" | tee "$work/stage.txt"
read -r load_from load_to < <(sed -n 's/^load from \([0-9]*\) to \([0-9]*\) us$/\1 \2/p' "$work/stage.txt")
wait_logged_past "$frames" "$load_to"
read -r idle_n idle_mean idle_max < <(periods "$frames" "$idle_from" "$idle_to")
read -r load_n load_mean load_max < <(periods "$frames" "$load_from" "$load_to")
echo "frames of the idle wall: $idle_n, mean period $idle_mean ms, longest $idle_max ms"
echo "frames during the load: $load_n, mean period $load_mean ms, longest $load_max ms"
awk -v im="$idle_mean" -v ix="$idle_max" -v lm="$load_mean" -v lx="$load_max" \
    'BEGIN { printf "frame period to the idle wall: mean %.2f x, longest %.2f x\n", lm / im, lx / ix }'
record=$work/run/签到记录.txt
lines=$(wc -l <"$record")
distinct=$(cut -f2 "$record" | sort -u | wc -l)
acked=$(wc -l <"$work/acks.txt")
echo "record: $lines lines, $distinct distinct entries; acknowledged: $acked"
[ "$lines" = $entries ] && [ "$distinct" = $entries ] && [ "$acked" = $entries ] ||
    { echo "FAIL: not every check-in acknowledged and recorded" >&2; exit 1; }
kill "$stage"
wait "$stage" 2>/dev/null || true

median() { sed -n 's/.*median \([0-9.]*\) ms.*/\1/p' "$1"; }
p99() { sed -n 's/.*p99 \([0-9.]*\) ms.*/\1/p' "$1"; }
awk -v sm="$(median "$work/stage.txt")" -v fm="$(median "$work/floor.txt")" \
    -v sp="$(p99 "$work/stage.txt")" -v fp="$(p99 "$work/floor.txt")" \
    'BEGIN { printf "ratio to the floor: median %.2f x, p99 %.2f x\n", sm / fm, sp / fp }'

echo "== the stage killed (SIGKILL) half-way"
make_event "$work/killed"
start_stage "$work/killed"
"$client" "$port" "$token" "$work/typed.txt" $connections "$work/killed-acks.txt" \
    >"$work/killed.txt" &
client_pid=$!
until [ -f "$work/killed-acks.txt" ] && [ "$(wc -l <"$work/killed-acks.txt")" -ge $((entries / 2)) ]; do
    sleep 0.01
done
kill -KILL "$stage"
wait "$client_pid" || true
cat "$work/killed.txt"
record=$work/killed/签到记录.txt
sort "$work/killed-acks.txt" >"$work/acked-sorted.txt"
recorded_numbers "$record" >"$work/recorded-sorted.txt"
lost=$(comm -23 "$work/acked-sorted.txt" "$work/recorded-sorted.txt" | wc -l)
echo "acknowledged before the kill: $(wc -l <"$work/acked-sorted.txt"), in the record: $(wc -l <"$record"), acknowledged but lost: $lost"
[ "$lost" = 0 ] || { echo "FAIL: acknowledged check-ins lost" >&2; exit 1; }

# The restart comes back to the wall and knows them: an acknowledged entry is already in.
start_stage "$work/killed"
answer=$(/usr/bin/python3 -c '
import sys, urllib.request
r = urllib.request.Request(sys.argv[1], data=("who=" + sys.argv[2]).encode(),
                           headers={"Accept": "application/json"})
print(urllib.request.urlopen(r).read().decode())' \
    "http://127.0.0.1:$port/t/$token/checkin" "$(head -n 1 "$work/acked-sorted.txt")")
echo "after the restart: $answer"
case "$answer" in *您已签到*) ;; *) echo "FAIL: the restart forgot a check-in" >&2; exit 1 ;; esac
