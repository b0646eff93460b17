#!/usr/bin/env bash
# The run directory on a small file system that fills up, then turns read-only (the program
# runs as an ordinary user, whom the directory's permissions keep out): the draw goes on
# without a word, the files keep their old content whole, and the next cycle that can write
# puts the whole texts down.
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

# The disk is full: the cycle runs, nothing is reported, the old content stays whole.
dd if=/dev/zero of="$dir/filler" bs=64k 2>/dev/null || true
one_cycle
[ "$(xdotool search --onlyvisible --name '.' | wc -l)" = 1 ] || fail "a window besides the stage"
[ "$(cat "$dir/抽奖结果.txt")" = "$first" ] || fail "results changed on a full disk"
kill -0 "$APP_PID" || fail "the program ended"

# Read-only: the same.
rm "$dir/filler"
chmod 555 "$dir"
one_cycle
[ "$(cat "$dir/抽奖结果.txt")" = "$first" ] || fail "results changed on a read-only disk"
[ "$(xdotool search --onlyvisible --name '.' | wc -l)" = 1 ] || fail "a window besides the stage"
chmod 755 "$dir"

# Room again: the next cycle writes all four winners, whole.
one_cycle
wait_lines "$dir/抽奖结果.txt" 4
wait_lines "$dir/进度.a" 4
[ "$(setting "$dir" 计数2)" = 4 ] || fail "counter after the disk had room again"
ls -a "$dir" | grep -Eq '\.(tmp|staged)$' && fail "temporary files left behind"
verify_draws "$dir"
echo "diskfull: ok"
