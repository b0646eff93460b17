#!/usr/bin/env bash
# Start-up time of the stage with a full candidate list (3,276,000 eleven-digit numbers):
# from the process start until the stage is on screen with the splash window closed.
# Usage: bench/startup_time.sh RUN_DIRECTORY [RUNS]   (the laid-out run directory, e.g. build/run)
set -euo pipefail
template=$1
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$template/quorvane" "$work/"
cp -r "$template/wav" "$work/"
awk 'BEGIN { for (i = 0; i < 3276000; i++) printf "1%010d\r\n", i * 7 }' >"$work/抽奖号码库.txt"

xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    cd "$1"
    for run in $(seq "$2"); do
        rm -f peizhi.a .hidden
        start=$(date +%s%N)
        ./quorvane 2>/dev/null &
        pid=$!
        until xdotool search --onlyvisible --name "^QuorvaneVer5.5\$" >/dev/null 2>&1 &&
              ! xdotool search --onlyvisible --name "^QuorvaneV4.6\$" >/dev/null 2>&1; do
            sleep 0.005
        done
        end=$(date +%s%N)
        echo "run $run: $(( (end - start) / 1000000 )) ms"
        kill "$pid"; wait "$pid" 2>/dev/null || true
    done' _ "$work" "$runs"
