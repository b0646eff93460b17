#!/usr/bin/env bash
# The event mirrored to a second folder, headless: after every press the mirror holds the
# same records and passes the audit check; a power cut at every change the mirror's update
# makes, and kills at random moments, leave it a consistent event at most one press behind,
# equal again after the next press; a mirror that is full, read-only, or removed and put back
# never stops the draw nor touches the main records, says why, and catches up. The mirror
# belongs to the run directory that wrote it and moves only forward: a rehearsal copy, a second
# event, an older state, a stage running on the mirror folder and a folder prepared with links
# into the run directory leave it (and the run directory) as they were, and say why.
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
# folder keeps its path, which the settings name; the run directory is restored in place, as
# the mirror serves that directory and no copy of it.
cp -a "$run" "$work/base-run"
cp -a "$stick" "$work/base-stick"
restore() {
    find "$run" -mindepth 1 -delete
    cp -a "$work/base-run/." "$run/"
    rm -rf "$stick"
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

# --- The mirror's own folder: written by its run directory alone, and only forward.
# Every entry below a folder, links not followed: kind, inode, name, link target, and the
# content of each file.
tree_state() {
    (cd "$1" && find . -printf '%y %i %p %l\n' | LC_ALL=C sort &&
        find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
# WHAT REASON COMMAND...: the command's press is recorded, the mirror stays exactly as it was
# and the reason is given.
expect_refused() {
    local what=$1 reason=$2 before
    shift 2
    before=$(tree_state "$stick")
    "$@" >"$work/press.out" 2>"$work/press.err" || fail "$what: the press fails: $(cat "$work/press.err")"
    grep -qx "备份失败：$reason" "$work/press.err" || fail "$what: $(cat "$work/press.err")"
    [ "$(tree_state "$stick")" = "$before" ] || fail "$what: the mirror changed"
}

# A stage running on the mirror folder holds its instance lock.
[ -e "$stick/config.ini" ] || fail "the mirror's update holds no lock on the mirror folder"
expect_refused "a stage on the mirror folder" 备份位置正被另一个抽奖程序使用 \
    flock "$stick/config.ini" "$E2E_DRAW" "$run" 一等奖 --resume
press 二等奖
expect_mirrored "the stage on the mirror folder gone"

# A rehearsal copy of the run directory, and a second event, naming the same mirror folder.
cp -a "$run" "$work/rehearsal"
expect_refused "a rehearsal copy" 备份位置属于另一个活动文件夹 \
    "$E2E_DRAW" "$work/rehearsal" 一等奖 --resume
verify_draws "$work/rehearsal"
second="$work/second"
mkdir "$second"
for i in $(seq -w 1 20); do printf 'Q%s\r\n' "$i"; done >"$second/抽奖号码库.txt"
write_settings "$second" <<INI
[zbt]
界面大小=全屏
一等奖=一等奖
一等奖人数=3
一等奖一次抽取人数=1
[beifen]
镜像目录=$stick
INI
expect_refused "a second event" 备份位置属于另一个活动文件夹 "$E2E_DRAW" "$second" 一等奖
verify_draws "$second"
press 一等奖
expect_mirrored "after the other folders' presses"
echo "mirror: a stage on the mirror folder, a rehearsal copy and a second event leave it alone"

# A mirror folder prepared with links into the run directory and a manifest, bound to it,
# naming its list and 进度.a under wav/ (a link to the run directory itself).
cp "$run/抽奖号码库.txt" "$work/list-before"
cp "$run/进度.a" "$work/progress-before"
rm -rf "$stick"
mkdir "$stick"
ln -s "$run" "$stick/wav"
ln -s "$run/进度.a" "$stick/进度.a"
ln -s "$run/抽奖号码库.txt" "$stick/抽奖号码库.txt"
held() { printf '%s\t%s\t%s\n' "$(sha256sum <"$run/$1" | cut -d' ' -f1)" "$(stat -c %s "$run/$1")" "$2"; }
{
    echo "quorvane-mirror 1"
    printf 'served\t%s\t%s\t%s\n' "$(stat -c %d "$run")" "$(stat -c %i "$run")" "$(realpath "$run")"
    held 抽奖号码库.txt wav/抽奖号码库.txt
    held 进度.a wav/进度.a
    held 进度.a 进度.a
    held 抽奖号码库.txt 抽奖号码库.txt
} >"$stick/.quorvane-mirror"
press 一等奖
cmp -s "$run/抽奖号码库.txt" "$work/list-before" || fail "links: the run directory's list changed"
[ "$(head -c "$(stat -c %s "$work/progress-before")" "$run/进度.a")" = "$(cat "$work/progress-before")" ] ||
    fail "links: the run directory's 进度.a lost its lines"
[ "$(wc -l <"$run/进度.a")" -gt "$(wc -l <"$work/progress-before")" ] ||
    fail "links: the press is missing from 进度.a"
[ -L "$stick/wav" ] && [ ! -L "$stick/进度.a" ] && [ ! -L "$stick/抽奖号码库.txt" ] ||
    fail "links: the mirror's own files are not its own"
expect_mirrored "links into the run directory"
echo "mirror: links and a planted manifest never reach the run directory"

# The spare laptop draws on in the mirror folder; the main laptop, started again, is older.
"$E2E_DRAW" "$stick" 二等奖 --resume >/dev/null 2>"$work/spare.err" ||
    fail "the spare cannot draw on: $(cat "$work/spare.err")"
expect_refused "the older laptop" 备份位置里的记录比这里新 "$E2E_DRAW" "$run" 一等奖 --resume
expect_refused "the older laptop again" 备份位置里的记录比这里新 "$E2E_DRAW" "$run" 二等奖 --resume
verify_draws "$stick"
verify_draws "$run"
echo "mirror: an older state never overwrites the mirror"
echo "mirror: ok"
