#!/usr/bin/env bash
# The Debian package as a user meets it: built with CPack from the test's build folder, its
# contents, desktop entry, AppStream metadata and lintian checked; installed with apt-get;
# started with a fresh home the way its desktop entry does, under Xvfb: the event folder
# appears in the documents, the first-start message is answered, the stage comes up; a second
# start is silent; removed again, leaving nothing of the package behind.
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
    echo "skipped: installing the package needs root"
    exit 77
fi
build=${PACKAGE_BUILD_DIR:?the build folder}
version=${PACKAGE_VERSION:?the package version}
export E2E_BINARY=/usr/bin/quorvane E2E_RUN_TEMPLATE=/usr/share/quorvane/event
source "$(dirname "$0")/../e2e/lib.sh"

if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'install ok installed'; then
    fail "quorvane is installed already: this test installs and removes it, remove it first"
fi

work=$(mktemp -d /tmp/quorvane-package.XXXXXX)
apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
installed=
package_cleanup() {
    e2e_cleanup
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge quorvane >/dev/null 2>&1 || true
    fi
}
trap package_cleanup EXIT

echo "-- build"
cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/quorvane_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

echo "-- contents"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|/$||' >"$work/contents"
for path in \
    ./usr/bin/quorvane ./usr/bin/quorvane-draw \
    ./usr/share/applications/org.quorvane.Quorvane.desktop \
    ./usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/quorvane.svg \
    ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/quorvane.png \
    ./usr/share/man/man1/quorvane.1.gz ./usr/share/man/man1/quorvane-draw.1.gz \
    ./usr/share/doc/quorvane/copyright ./usr/share/doc/quorvane/changelog.gz \
    ./usr/share/doc/quorvane/operator-guide.zh-CN.md \
    ./usr/share/quorvane/event/抽奖号码库.txt ./usr/share/quorvane/event/peizhi.ini \
    ./usr/share/quorvane/event/底图.jpg \
    ./usr/share/quorvane/event/wav/{kaishi,tingzhi,start,stop}.jpg; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
# Every picture the guide links to, where its relative link points.
for picture in $(grep -o '](guide/[^)]*\.png)' "$(dirname "$0")/../../docs/operator-guide.zh-CN.md" |
    sed 's/^](//; s/)$//' | sort -u); do
    grep -qxF "./usr/share/doc/quorvane/$picture" "$work/contents" ||
        fail "the package lacks the guide's picture $picture"
done
# Nothing of the build or the tests: only these folders.
if grep -vE '^\.(/usr(/bin(/quorvane(-draw)?)?|/share(/(applications|metainfo|icons|man|doc|quorvane)(/.*)?)?)?)?$' \
    "$work/contents"; then
    fail "unexpected files in the package (above)"
fi
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libqt6widgets6' 'libqt6multimedia6' 'libnettle8' 'gstreamer1.0-plugins-base' \
    'gstreamer1.0-plugins-good' 'fonts-noto-cjk | fonts-wqy-zenhei' 'qt6-translations-l10n'; do
    grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/org.quorvane.Quorvane.desktop"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml"
grep -qx 'Name\[zh_CN\]=.*抽奖.*' "$work/tree/usr/share/applications/org.quorvane.Quorvane.desktop" ||
    fail "no Chinese name in the desktop entry"

echo "-- lintian"
lintian --fail-on error "$deb" | tee "$work/lintian.log" || fail "lintian reports errors"

echo "-- install"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb" >"$work/apt-install.log" 2>&1 ||
    { cat "$work/apt-install.log"; fail "apt-get install"; }
installed=yes
dpkg -L quorvane | sort >"$work/files"
grep -qx /usr/bin/quorvane "$work/files" || fail "dpkg -L does not list the program"

# A fresh home whose documents folder has the Chinese name a Chinese desktop gives it.
home="$work/home"
mkdir -p "$home/.config"
echo 'XDG_DOCUMENTS_DIR="$HOME/文档"' >"$home/.config/user-dirs.dirs"
event="$home/文档/Quorvane 抽奖"
start_x 1366x768

# The command of the desktop entry, field codes dropped, run as a launcher would.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.quorvane.Quorvane.desktop)
read -ra launch <<<"${exec_line//%[fFuUick]/}"
launch_app() {
    (cd "$home" && exec env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" LANG=C.UTF-8 "${launch[@]}") \
        >>"$work/app.stdout" 2>>"$work/app.stderr" &
    APP_PID=$!
    e2e_pids+=("$APP_PID")
}

# The stage on screen, checked in a screenshot: the red stage background over the whole
# screen and in its middle, where a message box would stand (light grey), not the black root
# window.
check_stage_shot() {
    local name=$1 stage=$2 X Y WIDTH HEIGHT SCREEN WINDOW area values red green spread
    eval "$(xdotool getwindowgeometry --shell "$stage")"
    [ "$WIDTH"x"$HEIGHT" = 1366x768 ] || fail "$name: the stage is ${WIDTH}x$HEIGHT"
    shot "$name"
    for area in 1366x768+0+0 500x180+433+260; do
        values=$(convert "$E2E_SHOTS/$name.png" -crop "$area" +repage \
            -format '%[fx:mean.r] %[fx:mean.g] %[fx:standard_deviation]' info:)
        read -r red green spread <<<"$values"
        awk -v r="$red" -v g="$green" -v s="$spread" \
            'BEGIN { exit !(r > 0.15 && r > 2 * g && s > 0.005) }' ||
            fail "$name: not the stage in $area (mean red $red, green $green, spread $spread)"
    done
}

echo "-- first start"
launch_app
box=$(wait_window "抽奖活动文件夹")
for file in 抽奖号码库.txt 底图.jpg wav/kaishi.jpg wav/tingzhi.jpg wav/start.jpg wav/stop.jpg; do
    cmp -s "$event/$file" "/usr/share/quorvane/event/$file" || fail "event folder: $file"
done
cmp -s "$event/peizhi.a" /usr/share/quorvane/event/peizhi.ini || fail "event folder: peizhi.a"
[ -e "$event/config.ini" ] || fail "the stage does not hold its lock in the event folder"
ls -A "$home/文档" | grep -qvx 'Quorvane 抽奖' && fail "other files in the documents: $(ls -A "$home/文档")"
shot package-first-start-message
press_in "$box" Return
window_gone "抽奖活动文件夹" || fail "the first-start message stays"
stage=$(wait_window "QuorvaneVer5.5")
check_stage_shot package-first-start-stage "$stage"
menu_choose 1000 500 "${MENU_EXIT[@]}"
press_in "$(wait_window "退出软件需要保存进度吗？")" n
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "first start: exit code $EXIT_CODE"

echo "-- second start"
# The operator's own list; nothing of the folder is laid out again.
printf 'QV2001 Operator\r\n' >"$event/抽奖号码库.txt"
launch_app
stage=$(wait_window "QuorvaneVer5.5")
window_gone "抽奖活动文件夹" || fail "the first-start message again"
check_stage_shot package-second-start-stage "$stage"
[ "$(cat "$event/抽奖号码库.txt")" = $'QV2001 Operator\r' ] || fail "the operator's list was replaced"
menu_choose 1000 500 "${MENU_EXIT[@]}"
press_in "$(wait_window "退出软件需要保存进度吗？")" n
wait_exit "$APP_PID"
[ "$EXIT_CODE" = 0 ] || fail "second start: exit code $EXIT_CODE"
[ "$(stat -c %U "$event")" = "$(id -un)" ] || fail "event folder owner"

echo "-- remove"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge quorvane >"$work/apt-purge.log" 2>&1 ||
    { cat "$work/apt-purge.log"; fail "apt-get purge"; }
installed=
while IFS= read -r path; do
    [ -e "$path" ] || continue
    # Shared folders (/usr/share/icons/...) stay where another package owns them.
    [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    fail "left behind after removal: $path"
done <"$work/files"
[ -f "$event/抽奖号码库.txt" ] || fail "the removal touched the event folder"
rm -rf "$work"
echo "package: ok"
