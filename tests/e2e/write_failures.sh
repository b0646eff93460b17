#!/usr/bin/env bash
# The headless draw on a disk that refuses a change (full: ENOSPC, failing: EIO), at every change
# a press makes in turn: a press that cannot be saved exits with status 3, says why on standard
# error and leaves the records as they were; a press that saved (its commit note written, a later
# step failing) prints its 校验码 and passes the audit check as the next start will find it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
E2E_DRAW=${E2E_DRAW:?path of quorvane-draw}
E2E_POWER_CUT=${E2E_POWER_CUT:?path of the power cut library}
work=$(mktemp -d /tmp/quorvane-write-failures.XXXXXX)
cleanup_failures() {
    e2e_cleanup
    rm -rf "$work"
}
trap cleanup_failures EXIT

base="$work/base"
mkdir "$base"
write_small_list "$base"
write_settings "$base" <<'INI'
[zbt]
界面大小=全屏
一等奖=一等奖
一等奖人数=10
一等奖一次抽取人数=2
禁用特效=真
INI
"$E2E_DRAW" "$base" 一等奖 >/dev/null 2>"$work/first.err" || fail "first press: $(cat "$work/first.err")"

# The changes one press makes, counted once without a failure.
cp -a "$base" "$base.count"
LD_PRELOAD=$E2E_POWER_CUT QUORVANE_CUT_DIR="$base.count" QUORVANE_CUT_LOG="$work/changes" \
    "$E2E_DRAW" "$base.count" 一等奖 --resume >/dev/null 2>&1 || fail "the counting press fails"
changes=$(wc -l <"$work/changes")
[ "$changes" -ge 5 ] || fail "only $changes changes counted"

unsaved=0
saved=0
for at in $(seq 1 "$changes"); do
    for errno in 28 5; do
        dir="$work/at-$at-$errno"
        cp -a "$base" "$dir"
        status=0
        LD_PRELOAD=$E2E_POWER_CUT QUORVANE_CUT_DIR="$dir" QUORVANE_CUT_AT="$at" \
            QUORVANE_CUT_ERRNO="$errno" "$E2E_DRAW" "$dir" 一等奖 --resume \
            >"$work/out" 2>"$work/err" || status=$?
        case $status in
        3)
            unsaved=$((unsaved + 1))
            # The press's begin, committed at Stop, or its batch.
            grep -Eq "(本次抽出的中奖者|本次抽取的开始)没有保存：" "$work/err" ||
                fail "change $at: no reason: $(cat "$work/err")"
            if [ "$errno" = 28 ]; then
                grep -q "磁盘已满" "$work/err" || fail "change $at: not said full: $(cat "$work/err")"
            fi
            for name in 抽奖结果.txt 进度.a; do
                cmp -s "$base/$name" "$dir/$name" || fail "change $at ($errno): $name changed"
            done
            [ "$(setting "$dir" 计数2)" = "$(setting "$base" 计数2)" ] ||
                fail "change $at ($errno): the counter changed"
            grep -q "校验码" "$work/out" && fail "change $at ($errno): a code for an unsaved press"
            ;;
        0)
            saved=$((saved + 1))
            grep -Eq '^第 [0-9]+ 批 · 校验码 [0-9A-F]{4}(-[0-9A-F]{4}){3}$' "$work/out" ||
                fail "change $at ($errno): no code line: $(cat "$work/out")"
            ;;
        *) fail "change $at ($errno): exit status $status: $(cat "$work/err")" ;;
        esac
        verify_draws "$dir"
        rm -rf "$dir"
    done
done
[ "$unsaved" -gt 0 ] && [ "$saved" -gt 0 ] || fail "unsaved $unsaved, saved $saved"
echo "write failures: ok ($changes changes, $unsaved presses refused, $saved saved)"
