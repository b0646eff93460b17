#!/usr/bin/env bash
# 签到 with 屏蔽启用 on: no phone page and no code on the stage shows more than the stage does.
# 中奖名单网页 and 中奖名单二维码 are on from an earlier start: the stage shows the winners page's
# code, never the check-in page's. The wall's code leads to the check-in page, whose answers
# show entries masked, a refusal too (Chromium at a phone's size, the page's text and source
# checked); the wall shows the names masked (screenshot). After a draw, the winners page lists the winners
# masked and its look-up finds nothing for their whole numbers.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1366x768
here=$(dirname "$0")

dir=$(make_run_dir)
write_gbk "$dir/抽奖号码库.txt" <<'LIST'
13812345678 张三
13900001111 李四
13700002222 王五
13600003333 赵六
13500004444 钱七
13400005555 孙八
LIST
whole=(13812345678 13900001111 13700002222 13600003333 13500004444 13400005555)
never=()
for number in "${whole[@]}"; do never+=("--never=$number"); done
# A port of its own, so that tests side by side do not meet.
port=$((20000 + $$ % 20000))
write_settings "$dir" <<INI
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=2
禁用特效=真
屏蔽启用=真
屏蔽左=4
屏蔽右=7
屏蔽字符=****
[zweizhi]
动画框_奖品图片左边=1060
[qiandao]
端口=$port
中奖名单网页=真
中奖名单二维码=真
INI

start_app "$dir"
wait_window "QuorvaneVer5.5" >/dev/null

# The codes on the screen, one a line, as a phone's camera reads them.
read_codes() {
    local name=$1 want=$2
    codes_on_screen() {
        shot "$name"
        codes=$(zbarimg -q --raw "$SHOT" 2>/dev/null || true)
        [ "$(printf '%s\n' "$codes" | grep -c "$want" || true)" -ge 1 ]
    }
    wait_for 20 codes_on_screen || fail "no code for $want on the screen ($SHOT): $codes"
    printf '%s\n' "$codes"
}

token=$(setting "$dir" 令牌)
[ ${#token} = 32 ] || fail "no token kept: $token"
codes=$(read_codes stage-winners-code "/t/$token/winners")
[ "$codes" = "$(printf '%s\n' "$codes" | grep -x "http://[0-9.]*:$port/t/$token/winners")" ] ||
    fail "the stage shows another code than the winners page's: $codes"

# 开始签到: the wall's code is the check-in page's, and the corner's code is gone.
menu_choose 1000 500 "${MENU_CHECKIN_OPEN[@]}"
codes=$(read_codes checkin-wall-masked-empty "/t/$token/\$")
[ "$(printf '%s\n' "$codes" | wc -l)" = 1 ] || fail "more than the wall's code: $codes"
url=$codes

# One phone: a number not on the list, then a name, then its whole number: the answers show
# the entry masked.
/usr/bin/python3 "$here/checkin_phone.py" "${never[@]}" "$url" "$E2E_SHOTS/checkin-masked-phone" \
    "13900009999" "名单中没有找到…" "" \
    "张三" "签到成功" "138****5678 张三" \
    "13812345678" "您已签到（…" "138****5678 张三"
# A second phone from the same address: refused, naming the first one's entry masked.
/usr/bin/python3 "$here/checkin_phone.py" "${never[@]}" "$url" \
    "$E2E_SHOTS/checkin-masked-other-phone" "13700002222" "这部手机已经为 138****5678 张三 签到" ""
[ "$(cut -f2,3 "$dir/签到记录.txt")" = $'13812345678 张三\t手机' ] ||
    fail "record: $(cat "$dir/签到记录.txt")"
shot checkin-wall-masked
expect_not_blank "$SHOT"

# 结束签到, 否: everybody takes part; two presses of one winner each.
menu_choose 1000 500 "${MENU_CHECKIN_CLOSE[@]}"
question=$(wait_window "签到")
press_in "$question" n
window_gone "签到" || fail "the question stays"
choose_level "一等奖"
for n in 1 2; do
    xdotool key space
    wait_button tingzhi.jpg
    xdotool key space
    wait_lines "$dir/抽奖结果.txt" "$n"
done

# The winners page runs alone again, its code back in the corner.
read_codes stage-winners-code-after-draw "/t/$token/winners" >/dev/null
misses=()
for number in "${whole[@]}"; do misses+=("--miss=$number" "--miss=${number:3:4}"); done
/usr/bin/python3 "$here/checkin_winners.py" "http://127.0.0.1:$port/t/$token/winners" \
    "$E2E_SHOTS/checkin-masked-winners" "${never[@]}" "${misses[@]}"

kill "$APP_PID"
verify_run_dirs
echo "checkin_masked: ok"
