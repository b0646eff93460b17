#pragma once
// The windowing platform, chosen before the toolkit starts: the toolkit aborts the program
// when the platform it was told to use cannot start, and a person at a desktop without X11
// deserves a sentence instead. The stage prefers X11, also through XWayland, because its
// global hotkeys are X11 key grabs; native Wayland is the way out when no X display answers.
// Plain Qt Core, no widgets.
#include <QString>
#include <QStringList>

namespace launch {

// What is known of the desktop before the toolkit starts.
struct Desktop {
    QString chosenPlatform;      // the operator's: -platform NAME, else QT_QPA_PLATFORM
    QString xDisplay;            // DISPLAY
    bool waylandSession = false; // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland
    bool xReachable = false;     // an X server answers at DISPLAY
    bool waylandReachable = false;
    bool waylandPlugin = false; // Qt's Wayland platform plugin is installed
};

struct PlatformChoice {
    QString platform; // for QT_QPA_PLATFORM; empty: the operator's or Qt's own choice stands
    QString refusal;  // when set: the one sentence on stderr, and the program ends with code 1
};

PlatformChoice choosePlatform(const Desktop& desktop);

// The platform named on the command line (-platform NAME or --platform NAME), as Qt reads it.
QString platformArgument(const QStringList& arguments);

// Whether a directory of Qt's plugins (each with its platforms/ folder) holds the Wayland
// platform plugin.
bool hasWaylandPlugin(const QStringList& pluginDirectories);

// Qt's plugin directories: QT_PLUGIN_PATH's, then the installed one.
QStringList qtPluginDirectories();

} // namespace launch
