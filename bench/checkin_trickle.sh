#!/usr/bin/env bash
# Slow clients against the stage's check-in pages, on loopback: 1,000 connections from 64
# addresses each send a check-in one byte every 8 s (bench/checkin_trickle.py); while they
# trickle, fresh phones check in, each from an address of its own, and are timed against the
# same check-in before the trickling (the floor). Every trickling connection must be closed by
# the server unanswered, and every fresh phone answered.
# Usage: bench/checkin_trickle.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
entries=300
token=0123456789abcdef0123456789abcdef
port=$((20000 + $$ % 20000))

wait_port() {
    for _ in $(seq 300); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "nothing listens on port $1" >&2
    exit 1
}

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
pids+=($!)
read -r display <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display"
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A run directory whose stage opens on the wall, as after a restart during check-in.
dir=$work/run
mkdir -p "$dir"
cp "$build/run/quorvane" "$dir/"
cp -r "$build/run/wav" "$dir/"
awk -v n=$entries 'BEGIN { for (i = 1; i <= n; i++) printf "%d 员工%d\r\n", 100000 + i, i }' |
    iconv -f UTF-8 -t GB18030 >"$dir/抽奖号码库.txt"
printf '%s\r\n' '[zbt]' '界面大小=全屏' '[qiandao]' "端口=$port" '签到=真' "令牌=$token" |
    iconv -f UTF-8 -t GB18030 >"$dir/peizhi.a"
(cd "$dir" && exec ./quorvane) >/dev/null 2>&1 &
pids+=($!)
wait_port "$port"

/usr/bin/python3 "$here/checkin_trickle.py" "$port" "$token" 100000
