#!/usr/bin/env bash
# The stage on four screens, with a prize picture and ten winners of an HR list's length a
# press: drawn in the default layout, then after 按屏幕排版. No winner at the screen's edges,
# none hidden by the picture; in the laid-out stage the picture stands beside the winners.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# 400 entries: department, name, staff number.
staff_list() {
    awk 'BEGIN {
        split("市场部 研发中心 财务部 人力资源部 客户服务部", d, " ")
        split("欧阳 王 李 张 司马 赵 黄 周", s, " ")
        split("晓明 志远 婷 建国 雨涵 子轩 浩然 思琪", g, " ")
        for (i = 0; i < 400; i++)
            printf "%s %s%s %05d\n", d[i % 5 + 1], s[int(i / 5) % 8 + 1], g[int(i / 40) % 8 + 1], i
    }' | write_gbk "$1/抽奖号码库.txt"
}

# Draws one press: Space, the auto-stop a second later, the ten winners in the results; then
# screenshots until the stage stands still.
draw_press() {
    local stage=$1 name=$2 lines previous
    lines=0
    [ ! -f "$APP_DIR/抽奖结果.txt" ] || lines=$(tr -cd '\n' <"$APP_DIR/抽奖结果.txt" | wc -c)
    press_in "$stage" space
    wait_lines "$APP_DIR/抽奖结果.txt" $((lines + 10)) 30
    shot "$name"
    previous=$E2E_SHOTS/.previous.png
    for _ in $(seq 20); do
        cp "$SHOT" "$previous"
        shot "$name"
        [ "$(pixels_differing 0 "" "$SHOT" "$previous")" = 0 ] && return 0
    done
    fail "the stage does not stand still after the draw ($name)"
}

# 按屏幕排版 has stored its scale in the run directory's settings.
fit_stored() { [ -n "$(setting "$dir" 按屏幕排版比例)" ]; }

for size in 1024x768 1366x768 1920x1080 3840x2160; do
    width=${size%x*}
    height=${size#*x}
    start_x "$size"
    dir=$(make_run_dir)
    staff_list "$dir"
    write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
特等奖=
一等奖=一等奖
一等奖人数=100
特等奖一次抽取人数=1
一等奖一次抽取人数=10
列1=1
列2=5
自动停止=1
禁用特效=真
背景音乐=假
INI
    start_app "$dir"
    stage=$(wait_window "QuorvaneVer5.5")
    shot_stage "fit-start-$size"
    # The level box at its default place. The winners label stands at its design top (380)
    # in the default layout, at 380 ÷ 768 of the height after 按屏幕排版.
    pointer_to 234 $((height - 75))
    xdotool click 1 key ctrl+a
    paste_text 一等奖
    draw_press "$stage" "fit-default-$size"
    /usr/bin/python3 "$(dirname "$0")/check_fit.py" "$SHOT" "${PRIZE_COLOURS[1]}" default 375 ||
        fail "default layout at $size"

    # 界面大小's entry before the last (大奖特写).
    menu_choose 5 5 Down Down Down Down Down Down Down Down Down Down Right Up Up Return
    wait_for 10 fit_stored || fail "按屏幕排版 stores nothing at $size"
    draw_press "$stage" "fit-screen-$size"
    /usr/bin/python3 "$(dirname "$0")/check_fit.py" "$SHOT" "${PRIZE_COLOURS[1]}" fit \
        $((380 * height / 768 - 5)) ||
        fail "按屏幕排版 at $size"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
done
verify_run_dirs
echo "screen_fit: ok"
