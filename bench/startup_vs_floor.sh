#!/usr/bin/env bash
# Start-up of the stage beside two floors, as whole processes on the full list (3,276,000
# eleven-digit numbers), alternating under one X server, from a warm page cache, the stage in an
# event folder it has started in once before: from the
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
    waiter=$5
    # Milliseconds from starting the command until window_shown sees the window it waits for
    # (its arguments are the first ones, up to "--"), then ends the command. window_shown
    # listens to the X server rather than polling it, so the start being timed has the CPU.
    time_to_window() {
        local wait_args=()
        while [ "$1" != "--" ]; do
            wait_args+=("$1")
            shift
        done
        shift
        local start end pid ready
        coproc shown { "$waiter" "${wait_args[@]}"; }
        read -r ready <&"${shown[0]}"
        start=$(date +%s%N)
        "$@" 2>/dev/null &
        pid=$!
        if ! read -r -t 60 end <&"${shown[0]}"; then
            echo "no window within 60 s: $*" >&2
            exit 1
        fi
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        wait "$shown_PID" 2>/dev/null || true
        echo $(((end - start) / 1000000))
    }
    # The event folder as its first start leaves it (the settings file written, the list
    # recorded once), as on the evening: each timed start begins from that same folder.
    time_to_window QuorvaneVer5.5 --absent QuorvaneV4.6 -- ./quorvane >/dev/null
    mkdir prepared
    cp -a peizhi.a .hidden 抽奖审计.jsonl prepared/
    for run in $(seq "$3"); do
        cp -a prepared/peizhi.a prepared/.hidden prepared/抽奖审计.jsonl .
        echo "stage $(time_to_window QuorvaneVer5.5 --absent QuorvaneV4.6 -- ./quorvane)"
        echo "floor $(time_to_window "FloorStage " --prefix -- "$2" 抽奖号码库.txt)"
        echo "window $(time_to_window FloorWindow -- "$4")"
    done' _ "$work" "$build/bench/floor_stage" "$runs" "$build/bench/floor_window" \
    "$build/bench/window_shown" >"$work/times.txt"

cat "$work/times.txt" | paste -sd" " >&2
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
stage=$(awk '$1 == "stage" { print $2 }' "$work/times.txt" | median)
floor=$(awk '$1 == "floor" { print $2 }' "$work/times.txt" | median)
window=$(awk '$1 == "window" { print $2 }' "$work/times.txt" | median)
echo "stage: $stage ms, floor stage: $floor ms, bare Qt window: $window ms (medians of $runs)"
awk -v a="$stage" -v b="$floor" -v w="$window" \
    'BEGIN { printf "ratio: %.2f x the floor stage, %.2f x the bare Qt window\n", a / b, a / w }'
