#!/usr/bin/env bash
# The run directory on a small file system that fills up, then turns read-only (the program
# runs as an ordinary user, whom the directory's permissions keep out): a press that cannot be
# saved is said, with its reason, and taken back whole (the files, the counters and the stage
# as before it, no congratulation); the next press that can write saves exactly one more batch.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768

mnt=$(mktemp -d /tmp/quorvane-small.XXXXXX)
size_kb=$(( $(du -k "$E2E_BINARY" | cut -f1) + $(du -sk "$E2E_RUN_TEMPLATE/wav" | cut -f1) + 2048 ))
mount -t tmpfs -o size=${size_kb}k tmpfs "$mnt"
cleanup_mount() { e2e_cleanup; umount "$mnt" 2>/dev/null || umount -l "$mnt"; rmdir "$mnt"; }
trap cleanup_mount EXIT
cp "$E2E_BINARY" "$mnt/quorvane"
cp -r "$E2E_RUN_TEMPLATE/wav" "$mnt/wav"
dir=$mnt
add_prize_pictures "$dir"
write_small_list "$dir"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=10
禁用特效=真
INI

# A whole cycle: the Stop button shows, and after the stop the progress label counts one more
# winner (the files are written in the same step as the count, before the label is painted).
one_cycle() {
    local before=$E2E_SHOTS/diskfull-before-cycle.png
    shot diskfull-before-cycle
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
    wait_change "$PROGRESS_LABEL" "$before"
}

chown -R nobody:nogroup "$dir"
runtime=$(mktemp -d)
chown nobody:nogroup "$runtime"
(cd "$dir" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$dir" XDG_RUNTIME_DIR="$runtime" ./quorvane) >/dev/null 2>&1 &
APP_PID=$!
APP_DIR=$dir
e2e_pids+=("$APP_PID")
wait_window "QuorvaneVer5.5" >/dev/null
choose_level "一等奖"
one_cycle
wait_lines "$dir/抽奖结果.txt" 1
first=$(cat "$dir/抽奖结果.txt")

# A press whose records cannot be saved: the message says so (its reasons, by kind of failure,
# are checked on real directories by the record files' tests), and the files and the counter
# stay as they were.
refused_cycle() {
    local name=$1 box
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
    box=$(wait_window "抽奖结果没有保存")
    shot "diskfull-$name"
    press_in "$box" Return
    window_gone "抽奖结果没有保存" || fail "the message stays open"
    [ "$(cat "$dir/抽奖结果.txt")" = "$first" ] || fail "results changed ($name)"
    [ "$(setting "$dir" 计数2)" = 1 ] || fail "counter changed ($name)"
    kill -0 "$APP_PID" || fail "the program ended ($name)"
}

dd if=/dev/zero of="$dir/filler" bs=64k 2>/dev/null || true
refused_cycle full

rm "$dir/filler"
chmod 555 "$dir"
refused_cycle read-only
chmod 755 "$dir"

# Room again: the next cycle saves one more winner; the refused presses left nothing behind.
one_cycle
wait_lines "$dir/抽奖结果.txt" 2
wait_lines "$dir/进度.a" 2
[ "$(setting "$dir" 计数2)" = 2 ] || fail "counter after the disk had room again"
ls -a "$dir" | grep -Eq '\.(tmp|staged)$' && fail "temporary files left behind"
verify_draws "$dir"
echo "diskfull: ok"
