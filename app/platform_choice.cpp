/*
 * Decides from a ready-made description of the desktop whether to name a platform for Qt, leave
 * the choice alone, or refuse with a sentence for the operator. An explicit choice is only checked
 * against what is reachable and installed, never replaced; without one, X comes first and Wayland
 * second. The remaining functions search the command line and the plugin directories and can
 * supply parts of that description.
 */
#include "platform_choice.h"

#include <QDir>
#include <QLibraryInfo>

namespace launch {

namespace {

// A prefix test, so that variants such as "wayland-egl" count as Wayland too.
bool isWayland(const QString& platform) {
    return platform.startsWith(QStringLiteral("wayland"));
}

QString withoutX(const QString& display) {
    return display.isEmpty() ? QStringLiteral("找不到 X 显示器（DISPLAY 没有设置）")
                             : QStringLiteral("无法连接 X 显示器 %1").arg(display);
}

} // namespace

PlatformChoice choosePlatform(const Desktop& desktop) {
    static const QString kPluginPackage = QStringLiteral("请安装 Debian 软件包 qt6-wayland。");
    // A list separated by semicolons is Qt's own order of fallbacks, which it follows without
    // aborting; options after a colon configure the platform.
    if (desktop.chosenPlatform.contains(QLatin1Char(';'))) {
        return {};
    }
    // Only the name before the first colon is compared: "wayland:option" is checked as "wayland".
    const QString chosen = desktop.chosenPlatform.section(QLatin1Char(':'), 0, 0);
    if (!chosen.isEmpty()) {
        if (chosen == QStringLiteral("xcb") && !desktop.xReachable) {
            return {{},
                    QStringLiteral("已选择 X11 平台（xcb），但%1：请在 X11 桌面中启动本程序，"
                                   "或不指定平台。")
                        .arg(withoutX(desktop.xDisplay))};
        }
        if (isWayland(chosen) && !desktop.waylandPlugin) {
            return {{},
                    QStringLiteral("已选择 Wayland 平台，但缺少 Qt 的 Wayland 平台插件：") +
                        kPluginPackage};
        }
        if (isWayland(chosen) && !desktop.waylandReachable) {
            return {{},
                    QStringLiteral("已选择 Wayland 平台，但找不到 Wayland 显示器：请在 Wayland "
                                   "桌面中启动本程序，或不指定平台。")};
        }
        // Other names, such as "offscreen", also end here and are left to Qt unchecked.
        return {};
    }
    if (desktop.xReachable) {
        // In a Wayland session xcb is named outright, so that Qt does not settle on its Wayland
        // platform by itself; elsewhere Qt's default stands.
        return {desktop.waylandSession ? QStringLiteral("xcb") : QString(), {}};
    }
    // Reached only when no X server answers.
    if (desktop.waylandReachable) {
        if (desktop.waylandPlugin) {
            return {QStringLiteral("wayland"), {}};
        }
        return {{},
                QStringLiteral("这个 Wayland 桌面没有 X11 兼容层（XWayland），本程序又缺少 Qt 的 "
                               "Wayland 平台插件：") +
                    kPluginPackage};
    }
    return {{},
            QStringLiteral("没有可用的图形桌面：%1，也找不到 Wayland 显示器；请在图形桌面中启动"
                           "本程序。")
                .arg(withoutX(desktop.xDisplay))};
}

QString platformArgument(const QStringList& arguments) {
    // The bound leaves room for the value: a final "-platform" with nothing after it is passed
    // over.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("-platform") ||
            arguments[i] == QStringLiteral("--platform")) {
            return arguments[i + 1];
        }
    }
    return {};
}

bool hasWaylandPlugin(const QStringList& pluginDirectories) {
    for (const QString& directory : pluginDirectories) {
        const QDir platforms(directory + QStringLiteral("/platforms"));
        // Goes by file names alone and loads nothing; a directory that does not exist gives an
        // empty list.
        if (!platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

QStringList qtPluginDirectories() {
    // An unset variable adds no entry; an empty entry would make hasWaylandPlugin search
    // "/platforms" at the root.
    QStringList directories =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    directories << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    return directories;
}

} // namespace launch
