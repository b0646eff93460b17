#!/usr/bin/env bash
# The event mirrored to a second folder, headless: after every press the mirror holds the
# same records and passes the audit check; a power cut at every change the mirror's update
# makes, and kills at random moments, leave it a consistent event at most one press behind,
# equal again after the next press; a mirror that is full, read-only, or removed and put back
# never stops the draw nor touches the main records, says why, and catches up.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
E2E_DRAW=${E2E_DRAW:?path of quorvane-draw}
E2E_POWER_CUT=${E2E_POWER_CUT:?path of the power cut library}
checker="$(dirname "$0")/check_records.py"
levels=(2:一等奖:30:3 3:二等奖:30:2)
work=$(mktemp -d /tmp/quorvane-mirror.XXXXXX)
run="$work/run"
stick="$work/stick"
cleanup_mirror() {
    e2e_cleanup
    mountpoint -q "$stick" && { umount "$stick" 2>/dev/null || umount -l "$stick"; }
    rm -rf "$work"
}
trap cleanup_mirror EXIT

mkdir "$run" "$stick"
for i in $(seq -w 1 80); do printf 'P%s\r\n' "$i"; done >"$run/抽奖号码库.txt"
write_settings "$run" <<INI
[zbt]
界面大小=全屏
特等奖=
特等奖人数=1
特等奖一次抽取人数=1
一等奖=一等奖
一等奖人数=30
一等奖一次抽取人数=3
二等奖=二等奖
二等奖人数=30
二等奖一次抽取人数=2
禁用特效=真
[beifen]
镜像目录=$stick
INI

# One press on the main folder; the mirror's messages go to $work/press.err.
press() {
    "$E2E_DRAW" "$run" "$1" --resume >"$work/press.out" 2>"$work/press.err" ||
        fail "the press of $1 fails: $(cat "$work/press.err")"
}

# The mirror holds exactly the main folder's event.
expect_mirrored() {
    local what=$1 name
    for name in 抽奖号码库.txt peizhi.a 抽奖结果.txt 进度.a 抽奖审计.jsonl; do
        cmp -s "$run/$name" "$stick/$name" || fail "$what: the mirror's $name differs"
    done
    [ ! -e "$stick/.quorvane-commit" ] || fail "$what: a commit note is left in the mirror"
    verify_draws "$run"
    verify_draws "$stick"
}

# --- Presses with a mirror.
for level in 一等奖 二等奖 一等奖; do
    press "$level"
    [ ! -s "$work/press.err" ] || fail "the mirror reports: $(cat "$work/press.err")"
    expect_mirrored "after a press of $level"
done
echo "mirror: three presses mirrored"

# The pair of folders as they stand now, restored before each cut or kill below. The mirror's
# folder keeps its path, which the settings name.
cp -a "$run" "$work/base-run"
cp -a "$stick" "$work/base-stick"
restore() {
    rm -rf "$run" "$stick"
    cp -a "$work/base-run" "$run"
    cp -a "$work/base-stick" "$stick"
}

# What the spare computer finds: the mirror as a start there lands it (a cut-short commit
# finished), one press behind or none, and able to draw on with every record agreeing.
check_spare() {
    local what=$1 spare="$work/spare" plain="$work/spare-settings.txt"
    rm -rf "$spare"
    cp -a "$stick" "$spare"
    # The spare's copy keeps no mirror of its own (it would write into the stick).
    iconv -f GB18030 -t UTF-8 "$spare/peizhi.a" | grep -v '^镜像目录=' |
        iconv -f UTF-8 -t GB18030 >"$spare/peizhi.a.new"
    mv "$spare/peizhi.a.new" "$spare/peizhi.a"
    # A start that draws nothing (no such level) lands a cut-short commit.
    "$E2E_DRAW" "$spare" 无此奖项 >/dev/null 2>&1 && fail "$what: a draw of no level"
    if ! { cmp -s "$spare/抽奖结果.txt" "$work/base-run/抽奖结果.txt" &&
        cmp -s "$spare/进度.a" "$work/base-run/进度.a"; } &&
        ! { cmp -s "$spare/抽奖结果.txt" "$run/抽奖结果.txt" &&
            cmp -s "$spare/进度.a" "$run/进度.a"; }; then
        fail "$what: the mirror is neither the press before nor the one after"
    fi
    "$E2E_DRAW" "$spare" 二等奖 --resume >/dev/null 2>"$work/spare.err" ||
        fail "$what: the spare cannot draw on: $(cat "$work/spare.err")"
    iconv -f GB18030 -t UTF-8 "$spare/peizhi.a" >"$plain"
    /usr/bin/python3 "$checker" "$work/base-stick" "$spare" "$plain" "${levels[@]}" ||
        fail "$what: the spare's records disagree"
    verify_draws "$spare"
}

# The main folder lands its own cut-short commit at the next press, which the mirror then
# equals.
next_press_equal() {
    press 二等奖
    expect_mirrored "$1, the next press"
}

# --- A power cut before every change the mirror's update makes.
log="$work/cut.log"
restore
QUORVANE_CUT_DIR="$stick" QUORVANE_CUT_LOG="$log" LD_PRELOAD="$E2E_POWER_CUT" \
    "$E2E_DRAW" "$run" 一等奖 --resume >/dev/null
total=$(wc -l <"$log")
[ "$total" -ge 5 ] || fail "the mirror's update makes only $total changes: $(cat "$log")"
grep -q 'rename .*/\.quorvane-commit' "$log" || fail "the mirror updates without a note: $(cat "$log")"
for n in $(seq 1 "$total"); do
    restore
    QUORVANE_CUT_DIR="$stick" QUORVANE_CUT_AT="$n" LD_PRELOAD="$E2E_POWER_CUT" \
        "$E2E_DRAW" "$run" 一等奖 --resume >/dev/null 2>&1 && fail "cut $n did not happen"
    check_spare "cut before change $n of $total"
    next_press_equal "cut before change $n of $total"
done
echo "mirror: a power cut at each of $total points"

# --- Kills at random moments of a press (the main commit may be cut short too).
for round in $(seq 1 8); do
    restore
    "$E2E_DRAW" "$run" 一等奖 --resume >/dev/null 2>&1 &
    pid=$!
    # A random moment is the point here: anywhere from before the start to after the end.
    sleep "$(printf '0.%02d' $((RANDOM % 25)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check_spare "kill round $round"
    next_press_equal "kill round $round"
done
echo "mirror: kills at random moments"

# --- A mirror that fills up, turns read-only, is removed and put back.
restore
rm -rf "$stick"
mkdir "$stick"
mount -t tmpfs -o size=256k tmpfs "$stick"
press 一等奖
expect_mirrored "a small mirror"

# Full.
dd if=/dev/zero of="$stick/filler" bs=4k 2>/dev/null || true
results_before=$(wc -l <"$run/抽奖结果.txt")
press 一等奖
grep -q '备份失败：备份位置空间不足' "$work/press.err" || fail "full: $(cat "$work/press.err")"
[ "$(wc -l <"$run/抽奖结果.txt")" -gt "$results_before" ] || fail "full: the press was not recorded"
verify_draws "$run"
verify_draws "$stick"
rm "$stick/filler"
press 二等奖
expect_mirrored "the full mirror emptied"

# Read-only.
mount -o remount,ro "$stick"
press 一等奖
grep -q '备份失败：备份位置只读' "$work/press.err" || fail "read-only: $(cat "$work/press.err")"
verify_draws "$run"
mount -o remount,rw "$stick"
press 二等奖
expect_mirrored "the read-only mirror writable again"
umount "$stick"

# Removed and put back empty.
rmdir "$stick"
press 一等奖
grep -q '备份失败：找不到备份位置' "$work/press.err" || fail "removed: $(cat "$work/press.err")"
verify_draws "$run"
mkdir "$stick"
press 二等奖
expect_mirrored "the mirror put back"
echo "mirror: full, read-only, removed and put back"
echo "mirror: ok"
