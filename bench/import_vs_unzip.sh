#!/usr/bin/env bash
# The import's reading beside its floor: `quorvane-draw --import FILE RUNDIR --dry-run` (read
# the workbook, guess the title row and columns, make every entry, print them) on a
# 200,000-row .xlsx as HR systems write it (python3-xlsxwriter: shared strings, ids, names,
# departments, telephone numbers, dates), beside `unzip -p` of the sheet and its shared
# strings, alternating, warm page cache: wall time, processor time (user and system, steadier
# than the wall on a shared machine) and peak memory (/usr/bin/time). Then each
# hostile fixture of tests/office/fixtures: time and peak until it is refused.
# Usage: bench/import_vs_unzip.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/staff.xlsx" <<'PY'
import datetime, sys
import xlsxwriter
book = xlsxwriter.Workbook(sys.argv[1], {"constant_memory": False})
sheet = book.add_worksheet("员工")
dates = book.add_format({"num_format": "yyyy/m/d"})
ids = book.add_format({"num_format": "000000"})
sheet.write_row(0, 0, ["序号", "工号", "姓名", "部门", "手机", "入职日期"])
family = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
given = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英"
departments = ["销售部", "研发部", "行政部", "财务部", "市场部", "人事部", "生产部"]
start = datetime.date(2010, 1, 1)
for row in range(1, 200001):
    sheet.write_number(row, 0, row)
    sheet.write_number(row, 1, row, ids)
    sheet.write_string(row, 2, family[row % 20] + given[row % 23] + given[(row // 23) % 23])
    sheet.write_string(row, 3, departments[row % 7])
    sheet.write_number(row, 4, 13800000000 + row * 37)
    sheet.write_datetime(row, 5, start + datetime.timedelta(days=row % 5000), dates)
book.close()
PY
mkdir "$work/run"
file=$work/staff.xlsx
sheet_bytes=$(unzip -p "$file" xl/worksheets/sheet1.xml | wc -c)
cat "$file" >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: >"$work/import.txt"
: >"$work/floor.txt"
for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M %U %S" -a -o "$work/import.txt" \
        "$build/app/quorvane-draw" --import "$file" "$work/run" --dry-run >"$work/entries.txt" \
        2>/dev/null
    /usr/bin/time -f "%e %M %U %S" -a -o "$work/floor.txt" \
        sh -c 'unzip -p "$1" xl/worksheets/sheet1.xml xl/sharedStrings.xml >/dev/null' _ "$file"
done
[ "$(wc -l <"$work/entries.txt")" -eq 200000 ] || { echo "expected 200000 entries"; exit 1; }
import_s=$(cut -d' ' -f1 "$work/import.txt" | median)
import_kb=$(cut -d' ' -f2 "$work/import.txt" | median)
floor_s=$(cut -d' ' -f1 "$work/floor.txt" | median)
import_cpu=$(awk '{ print $3 + $4 }' "$work/import.txt" | median)
floor_cpu=$(awk '{ print $3 + $4 }' "$work/floor.txt" | median)
echo "sheet XML: $((sheet_bytes / 1024)) KiB uncompressed; first entry: $(head -1 "$work/entries.txt")"
echo "quorvane-draw --import --dry-run: $import_s s ($import_cpu s processor), $import_kb KiB peak" \
    "(medians of $runs)"
echo "unzip -p (floor):                 $floor_s s ($floor_cpu s processor)"
awk -v a="$import_s" -v b="$floor_s" -v e="$import_cpu" -v f="$floor_cpu" -v c="$import_kb" \
    -v d="$sheet_bytes" 'BEGIN { printf "ratios: wall %.2f x unzip, processor %.2f x unzip, " \
    "peak %.2f x the sheet XML\n", a / b, e / f, c * 1024 / d }'

for hostile in "$here"/tests/office/fixtures/敌意_*.xlsx; do
    /usr/bin/time -f "%e %M %U %S" -o "$work/hostile.txt" \
        "$build/app/quorvane-draw" --import "$hostile" "$work/run" --dry-run >/dev/null \
        2>"$work/message.txt" && { echo "$hostile was not refused"; exit 1; }
    read -r seconds kb user system < <(tail -1 "$work/hostile.txt")
    processor=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
    echo "$(basename "$hostile"): refused in $seconds s ($processor s processor), $kb KiB peak:" \
        "$(head -1 "$work/message.txt")"
done
