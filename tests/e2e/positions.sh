#!/usr/bin/env bash
# Positions saved on a 1366 × 768 screen come back scaled on 1920 × 1080; the exit stores them
# and enciphers the settings file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_x 1920x1080

dir=$(make_run_dir)
write_settings "$dir" <<'INI'
[zbt]
界面大小=全屏
[weizhi]
屏幕宽度=1366
屏幕高度=768
[zweizhi]
超级按钮_开始左边=683
超级按钮_开始顶边=384
超级按钮_停止左边=683
超级按钮_停止顶边=384
透明标签_按钮移动左边=882
透明标签_按钮移动顶边=384
标签1左边=100
组合框1顶边=700
INI
start_app "$dir"
stage=$(wait_window "QuorvaneVer5.5")
shot_stage positions-1920
close_window "$stage"
box=$(wait_window "退出软件需要保存进度吗？")
press_in "$box" n
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"

value() { enciphered_setting "$dir" "$1"; }
[ "$(value 屏幕宽度)" = 1920 ] || fail "screen width $(value 屏幕宽度)"
[ "$(value 屏幕高度)" = 1080 ] || fail "screen height"
[ "$(value 超级按钮_开始左边)" = 960 ] || fail "start left $(value 超级按钮_开始左边)"
[ "$(value 超级按钮_开始顶边)" = 540 ] || fail "start top $(value 超级按钮_开始顶边)"
[ "$(value 超级按钮_停止左边)" = 960 ] || fail "stop left"
[ "$(value 透明标签_按钮移动左边)" = 1239 ] || fail "handle left $(value 透明标签_按钮移动左边)"
[ "$(value 标签1左边)" = 140 ] || fail "title left $(value 标签1左边)"
[ "$(value 组合框1顶边)" = 984 ] || fail "level box top $(value 组合框1顶边)"
# Unstored coordinates keep the default layout: the level box on the left as designed.
[ "$(value 组合框1左边)" = 180 ] || fail "level box left $(value 组合框1左边)"
grep -qx 'peizhi.a' "$dir/.hidden" || fail "settings file not hidden"
verify_run_dirs
echo "positions: ok"
