#!/usr/bin/env bash
# 签到 on the real stage: 开始签到 shows the wall, whose QR code (read from a screenshot with
# zbarimg) leads a phone (Chromium at a phone's size) to the page; check-ins there appear on
# the wall and in 签到记录.txt; the program killed during check-in comes back to the wall; 结束
# 签到 with 是 makes the checked-in entries the list (the old one kept), and a draw then takes
# only checked-in entries. Markup in the list and in typed text stays text everywhere.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
phone=$(dirname "$0")/checkin_phone.py

dir=$(make_run_dir)
write_gbk "$dir/抽奖号码库.txt" <<'LIST'
1001 张三
1002 李四
1003 张三
1004 <b>赵六</b>
1005 <script>钱七
1006 &#21333;孙八
1007 周九
1008 吴十
LIST
old_list=$(mktemp)
cp "$dir/抽奖号码库.txt" "$old_list"
# A port of its own, so that tests side by side do not meet. One phone checks several people
# in here (一机一人=假); checkin_masked.sh sees the rule at work.
port=$((20000 + $$ % 20000))
write_settings "$dir" <<INI
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=3
禁用特效=真
[zweizhi]
动画框_奖品图片左边=1060
[qiandao]
端口=$port
一机一人=假
INI

start_app "$dir"
wait_window "QuorvaneVer5.5" >/dev/null

# The wall's code, read from the screen as a phone's camera would.
read_code() {
    local name=$1 url
    code_on_screen() {
        shot "$name"
        url=$(zbarimg -q --raw "$SHOT" 2>/dev/null | head -n 1 || true)
        [ -n "$url" ]
    }
    wait_for 20 code_on_screen || fail "no QR code on the wall ($SHOT)"
    echo "$url"
}

# 开始签到, counted from the top of the menu.
menu_choose 1000 500 "${MENU_CHECKIN_OPEN[@]}"
url=$(read_code checkin-wall-empty)
token=$(setting "$dir" 令牌)
[[ "$url" =~ ^http://[0-9.]+:$port/t/$token/$ ]] && [ ${#token} = 32 ] ||
    fail "the code holds $url (token $token)"
[ "$(setting "$dir" 签到)" = 真 ] || fail "the wall's state is not kept"

/usr/bin/python3 "$phone" "$url" "$E2E_SHOTS/checkin-phone" \
    "1004" "签到成功" "1004 <b>赵六</b>" \
    " <script>钱七 " "签到成功" "1005 <script>钱七" \
    "张三" "有多位同名，请输入工号" "" \
    "&#21333;孙八" "签到成功" "1006 &#21333;孙八" \
    "<b>赵六</b> 1004" "您已签到（…" "1004 <b>赵六</b>" \
    "王五" "名单中没有找到，请联系工作人员" ""
record=$dir/签到记录.txt
[ "$(cut -f2,3 "$record")" = $'1004 <b>赵六</b>\t手机\n1005 <script>钱七\t手机\n1006 &#21333;孙八\t手机' ] ||
    fail "record: $(cat "$record")"
shot checkin-wall-three
expect_not_blank "$SHOT"

# Killed during check-in, the program comes back to the wall with what was recorded.
kill -KILL "$APP_PID"
wait "$APP_PID" || true
start_app "$dir"
wait_window "QuorvaneVer5.5" >/dev/null
[ "$(read_code checkin-wall-restarted)" = "$url" ] || fail "another address after the restart"
/usr/bin/python3 "$phone" "$url" "$E2E_SHOTS/checkin-phone-restarted" \
    "1005" "您已签到（…" "1005 <script>钱七" \
    "周九" "签到成功" "1007 周九"
[ "$(wc -l <"$record")" = 4 ] || fail "record after the restart: $(cat "$record")"

# 结束签到, 是: only the four checked-in entries take part.
menu_choose 1000 500 "${MENU_CHECKIN_CLOSE[@]}"
question=$(wait_window "签到")
shot checkin-close-question
press_in "$question" y
window_gone "签到" || true
done_box=$(wait_window "签到")
shot checkin-closed
press_in "$done_box" Return
window_gone "签到" || fail "the message stays"
expected=$'1004 <b>赵六</b>\r\n1005 <script>钱七\r\n1006 &#21333;孙八\r\n1007 周九\r'
[ "$(gbk_cat "$dir/抽奖号码库.txt")" = "$expected" ] || fail "list: $(gbk_cat "$dir/抽奖号码库.txt")"
kept=("$dir"/抽奖号码库_*.txt)
[ "${#kept[@]}" = 1 ] && cmp -s "${kept[0]}" "$old_list" || fail "the old list is not kept: ${kept[*]}"
[ "$(setting "$dir" 签到)" = 假 ] || fail "the wall is still marked open"
if flock -n "$dir/抽奖号码库.txt" true; then fail "the new list is not locked"; fi

# Three presses of one winner each: all of them checked in.
choose_level "一等奖"
for n in 1 2 3; do
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
    wait_lines "$dir/抽奖结果.txt" "$n"
done
shot_stage checkin-draw
while IFS= read -r line; do
    case "${line%%  ------  *}" in
    "1004 <b>赵六</b>" | "1005 <script>钱七" | "1006 &#21333;孙八" | "1007 周九") ;;
    *) fail "a winner who did not check in: $line" ;;
    esac
done < <(gbk_cat "$dir/抽奖结果.txt" | tr -d '\r')

kill "$APP_PID"
verify_run_dirs
rm "$old_list"
echo "checkin: ok"
