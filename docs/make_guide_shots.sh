#!/usr/bin/env bash
# Makes the screenshots of the operator's guide (docs/guide/) from the real program under
# Xvfb, laid out as the package installs it: a first start with a fresh home, the import
# preview, check-in's wall and a phone, the settings panel, a draw, the results window, the
# resume question.
# Usage: docs/make_guide_shots.sh [BUILD_DIR]   (default build; needs scripts/setup)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
export E2E_BINARY=$build/run/quorvane E2E_RUN_TEMPLATE=$build/run
export E2E_SHOTS=$PWD/docs/guide
# The pass phrase the build enciphers settings files with.
E2E_CIPHER_PASS_PHRASE=$(sed -n 's/^QUORVANE_CIPHER_PASS_PHRASE:[A-Z]*=//p' "$build/CMakeCache.txt")
export E2E_CIPHER_PASS_PHRASE
source tests/e2e/lib.sh
start_x 1366x768

# The installed layout in a scratch prefix: the program finds its template beside it.
root=$(mktemp -d /tmp/quorvane-guide.XXXXXX)
mkdir -p "$root/usr/bin" "$root/usr/share/quorvane" "$root/home/.config"
cp "$E2E_BINARY" "$root/usr/bin/quorvane"
cp -r "$build/event-template" "$root/usr/share/quorvane/event"
mv "$root/usr/share/quorvane/event/peizhi.a" "$root/usr/share/quorvane/event/peizhi.ini"
echo 'XDG_DOCUMENTS_DIR="$HOME/文档"' >"$root/home/.config/user-dirs.dirs"
event="$root/home/文档/Quorvane 抽奖"
launch() {
    (cd "$root/home" && exec env HOME="$root/home" "$root/usr/bin/quorvane") >/dev/null 2>&1 &
    APP_PID=$!
    e2e_pids+=("$APP_PID")
}
settle() { sleep 0.5; }

launch
box=$(wait_window "抽奖活动文件夹")
settle
shot first-start
press_in "$box" Return
wait_window "QuorvaneVer5.5" >/dev/null
settle
shot stage

# 导入参与名单… (fourth from the end of the menu), before the first draw: the preview of a staff list,
# then cancelled, so that the sample list stays for the draw below.
staff=$(mktemp -d /tmp/quorvane-guide-staff.XXXXXX)
cp tests/office/fixtures/名单.xlsx "$staff/staff.xlsx"
menu_choose 1000 500 "${MENU_IMPORT[@]}"
answer_file_dialog "打开" "$staff/staff.xlsx"
preview=$(wait_window "导入参与名单（预览）")
settle
shot import-preview
press_in "$preview" Escape
window_gone "导入参与名单（预览）"
rm -rf "$staff"

# 开始签到 on the sample list: the wall and its code, a phone (Chromium at a phone's size)
# checking in the list's first entry, then 结束签到 with 否, so that everyone takes part.
menu_choose 1000 500 "${MENU_CHECKIN_OPEN[@]}"
code_on_wall() {
    shot checkin-wall
    url=$(zbarimg -q --raw "$SHOT" 2>/dev/null | head -n 1 || true)
    [ -n "$url" ]
}
wait_for 20 code_on_wall || fail "no QR code on the wall"
cp "$SHOT" "$root/wall-empty.png"
first=$(iconv -f GB18030 -t UTF-8 "$event/抽奖号码库.txt" | tr -d '\r' | head -n 1)
/usr/bin/python3 tests/e2e/checkin_phone.py "$url" "$root/phone" "$first" "签到成功" "$first"
cp "$root/phone-1.png" "$E2E_SHOTS/checkin-phone.png"
# The wall counts the check-in at its next refresh.
wall_counted() {
    shot checkin-wall
    [ "$(pixels_differing 20 "" "$SHOT" "$root/wall-empty.png")" -gt 0 ]
}
wait_for 10 wall_counted || fail "the wall does not count the check-in"
menu_choose 1000 500 "${MENU_CHECKIN_CLOSE[@]}"
question=$(wait_window "签到")
press_in "$question" n
window_gone "签到"

windows=$(visible_windows | wc -l)
pointer_to 1000 500
xdotool click 3
menu_open() { [ "$(visible_windows | wc -l)" -gt "$windows" ]; }
wait_for 10 menu_open || fail "no popup menu"
settle
shot menu
xdotool key Escape

# 界面大小 › 按屏幕排版, its last entry (the first start has laid the stage out already).
menu_choose 1000 500 Down Down Down Down Down Down Down Down Down Down Right Up
settle
shot fit-to-screen
xdotool key Escape Escape

menu_choose 1000 500 Down Down Down Return
gate=$(wait_window "密码设置！")
settle
shot password
click_in "$gate" 125 96
window_gone "密码设置！"
settle
shot settings-panel
pointer_to 205 601
xdotool click 1
press_in "$(wait_window "信息：")" Return
window_gone "信息："

# The level box at the bottom left (where 按屏幕排版 puts it on 1366 × 768): the level's name
# typed in.
pointer_to 294 693
xdotool click 1
xdotool key ctrl+a
paste_text "三等奖"
settle
xdotool key space
sleep 1.5
shot rolling
xdotool key space
wait_lines "$event/抽奖结果.txt" 5
sleep 1
shot winners

xdotool key F1
wait_window "中奖结果" >/dev/null
settle
shot results
xdotool key F1
window_gone "中奖结果"

menu_choose 1000 500 "${MENU_EXIT[@]}"
box=$(wait_window "退出软件需要保存进度吗？")
settle
shot exit-question
press_in "$box" y
wait_exit "$APP_PID"

launch
box=$(wait_window "提示")
settle
shot resume-question
press_in "$box" y
wait_window "QuorvaneVer5.5" >/dev/null
menu_choose 1000 500 "${MENU_EXIT[@]}"
press_in "$(wait_window "退出软件需要保存进度吗？")" n
wait_exit "$APP_PID"
rm -rf "$root"
echo "screenshots in docs/guide/"
