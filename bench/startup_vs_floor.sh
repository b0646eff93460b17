#!/usr/bin/env bash
# Start-up of the stage beside two floors, as whole processes on the full list (3,276,000
# eleven-digit numbers), alternating under one X server, from a warm page cache: from the
# process start until the stage is on screen with the splash closed, until floor_stage (load
# the list the floor's way, show one full-screen window) is on screen, and until floor_window
# (a bare Qt full-screen window, Qt's own start) is on screen.
# Usage: bench/startup_vs_floor.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/run/quorvane" "$work/"
cp -r "$build/run/wav" "$work/"
awk 'BEGIN { for (i = 0; i < 3276000; i++) printf "1%010d\r\n", i * 7 }' >"$work/抽奖号码库.txt"
cat "$work/抽奖号码库.txt" >/dev/null

xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    cd "$1"
    # Milliseconds from starting the command until the window test passes, then ends it.
    # Under the polling, Xvfb now and then refuses a connection and a program ends at once
    # without its display: such a start is made again.
    time_to_window() {
        local ready=$1
        shift
        local start end pid
        for attempt in 1 2 3; do
            start=$(date +%s%N)
            "$@" 2>/dev/null &
            pid=$!
            until eval "$ready"; do
                kill -0 "$pid" 2>/dev/null || continue 2
                sleep 0.005
            done
            end=$(date +%s%N)
            kill "$pid"
            wait "$pid" 2>/dev/null || true
            echo $(((end - start) / 1000000))
            return
        done
        echo "no window after three starts: $*" >&2
        exit 1
    }
    stage_ready="xdotool search --onlyvisible --name \"^QuorvaneVer5.5\\\$\" >/dev/null 2>&1 &&
        ! xdotool search --onlyvisible --name \"^QuorvaneV4.6\\\$\" >/dev/null 2>&1"
    floor_ready="xdotool search --onlyvisible --name \"^FloorStage \" >/dev/null 2>&1"
    window_ready="xdotool search --onlyvisible --name \"^FloorWindow\\\$\" >/dev/null 2>&1"
    for run in $(seq "$3"); do
        rm -f peizhi.a .hidden 抽奖审计.jsonl
        echo "stage $(time_to_window "$stage_ready" ./quorvane)"
        echo "floor $(time_to_window "$floor_ready" "$2" 抽奖号码库.txt)"
        echo "window $(time_to_window "$window_ready" "$4")"
    done' _ "$work" "$build/bench/floor_stage" "$runs" "$build/bench/floor_window" >"$work/times.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
stage=$(awk '$1 == "stage" { print $2 }' "$work/times.txt" | median)
floor=$(awk '$1 == "floor" { print $2 }' "$work/times.txt" | median)
window=$(awk '$1 == "window" { print $2 }' "$work/times.txt" | median)
echo "stage: $stage ms, floor stage: $floor ms, bare Qt window: $window ms (medians of $runs)"
awk -v a="$stage" -v b="$floor" -v w="$window" \
    'BEGIN { printf "ratio: %.2f x the floor stage, %.2f x the bare Qt window\n", a / b, a / w }'
