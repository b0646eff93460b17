#!/usr/bin/env bash
# 导入参与名单… on the real stage, after an exit before any draw: a staff list chosen in the
# file dialog and confirmed in the preview replaces the candidate list (the old one kept beside it); the stage draws from
# it; the results exported to .xlsx and .csv read back equal to 抽奖结果.txt; a second import
# is refused once the event has drawn.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
fixtures=$(cd "$(dirname "$0")/../office/fixtures" && pwd)
read_table=$(cd "$(dirname "$0")/../tools" && pwd)/read_table.py

dir=$(make_run_dir)
write_small_list "$dir"
old_list=$(mktemp)
cp "$dir/抽奖号码库.txt" "$old_list"
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=3
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
INI
# Paths the file dialogs are typed into: ASCII, as xdotool types them reliably.
work=$(mktemp -d /tmp/quorvane-import.XXXXXX)
cp "$fixtures/名单.xlsx" "$work/staff.xlsx"

# Preparing over two sittings: an exit with 是 before any draw leaves an empty progress
# record, which the next start offers to resume; neither blocks the import.
start_app "$dir"
stage=$(wait_window "QuorvaneVer5.5")
close_window "$stage"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" y
wait_exit "$APP_PID"
[ -e "$dir/进度.a" ] && [ ! -s "$dir/进度.a" ] || fail "no empty progress record after the exit"
start_app "$dir"
box=$(wait_window "提示")
press_in "$box" y
stage=$(wait_window "QuorvaneVer5.5")
shot_stage import-stage

# 导入参与名单…, counted from the top of the popup menu. The file dialog takes two thirds of the
# screen, in Chinese.
menu_choose 1000 500 "${MENU_IMPORT[@]}"
dialog=$(wait_window "打开")
eval "$(xdotool getwindowgeometry --shell "$dialog")"
[ "$WIDTH" -ge 900 ] && [ "$HEIGHT" -ge 500 ] || fail "file dialog of ${WIDTH}x$HEIGHT"
shot import-file-dialog
expect_not_blank "$SHOT"
answer_file_dialog "打开" "$work/staff.xlsx"
preview=$(wait_window "导入参与名单（预览）")
shot import-preview
expect_not_blank "$SHOT"
# The guesses (a title row, 工号 + 姓名) are what the operator confirms.
press_in "$preview" Return
window_gone "导入参与名单（预览）" || fail "the preview stays"
done_box=$(wait_window "导入参与名单")
press_in "$done_box" Return
window_gone "导入参与名单" || fail "the message stays"

expected_list=$'1001 张三\r\n1002 𠮷野家\r\n1003 王小明\r\n1002 𠮷野家\r\n1004 赵六\r'
[ "$(gbk_cat "$dir/抽奖号码库.txt")" = "$expected_list" ] ||
    fail "imported list: $(gbk_cat "$dir/抽奖号码库.txt")"
kept=("$dir"/抽奖号码库_*.txt)
[ "${#kept[@]}" = 1 ] && cmp -s "${kept[0]}" "$old_list" || fail "the old list is not kept: ${kept[*]}"
# The new list is locked again: another process cannot take it.
if flock -n "$dir/抽奖号码库.txt" true; then fail "the imported list is not locked"; fi

# Three presses of 一等奖 draw from the imported list.
choose_level "一等奖"
for n in 1 2 3; do
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
    wait_lines "$dir/抽奖结果.txt" "$n"
done
results=$(gbk_cat "$dir/抽奖结果.txt")
[ "$(printf %s "$results" | grep -cE '^(1001 张三|1002 𠮷野家|1003 王小明|1004 赵六)  ------  一等奖'$'\r''$')" = 3 ] ||
    fail "results not from the imported list: $results"

# 抽奖结果 › 导出为 Excel… and 导出为 CSV… (the last two entries of the submenu).
export_table() {
    local keys=$1 path=$2
    # shellcheck disable=SC2086
    menu_choose 1000 500 Down Down Down Down Right $keys Return
    answer_file_dialog "另存为" "$path"
    for _ in $(seq 200); do [ -s "$path" ] && return 0; sleep 0.1; done
    fail "$path is not written"
}
export_table "Up Up" "$work/results.xlsx"
export_table "Up" "$work/results.csv"

# Both read back (openpyxl, Python's csv) equal to 抽奖结果.txt, cell by cell.
for table in "$work/results.xlsx" "$work/results.csv"; do
    /usr/bin/python3 - "$dir/抽奖结果.txt" "$read_table" "$table" <<'PY' || fail "$table differs"
import json, subprocess, sys
lines = open(sys.argv[1], "rb").read().decode("gb18030").split("\r\n")[:-1]
expected = [["序号", "中奖者", "奖项", "备注"]]
for number, line in enumerate(lines, start=1):
    winner, level = line.rsplit("  ------  ", 1)
    expected.append([str(number), winner, level, ""])
table = json.loads(subprocess.check_output(["/usr/bin/python3", sys.argv[2], sys.argv[3]]))
if table["rows"] != expected:
    sys.exit("read %r, expected %r" % (table["rows"], expected))
PY
done

# Once the event has drawn, an import is refused and changes nothing.
menu_choose 1000 500 "${MENU_IMPORT[@]}"
refusal=$(wait_window "导入参与名单")
shot import-refused
press_in "$refusal" Return
window_gone "导入参与名单" || fail "the refusal stays"
[ "$(gbk_cat "$dir/抽奖号码库.txt")" = "$expected_list" ] || fail "the list changed after a refusal"
[ "$(ls "$dir"/抽奖号码库_*.txt | wc -l)" = 1 ] || fail "a list was kept after a refusal"

kill "$APP_PID"
verify_run_dirs
rm -r "$work" "$old_list"
echo "import: ok"
