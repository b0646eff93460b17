// The windowing platform chosen before the toolkit starts: X11 first (through XWayland in a
// Wayland session), native Wayland when no X display answers, a sentence instead of the
// toolkit's abort when neither can start; the Wayland plugin found in real directories.
#include "app/platform_choice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The desktop's facts, one letter each, for a compact table: x = an X display answers,
// w = a Wayland compositor answers, p = Qt's Wayland plugin is installed, s = a Wayland
// session (WAYLAND_DISPLAY or XDG_SESSION_TYPE).
launch::Desktop desktopOf(const QString& facts, const QString& chosenPlatform,
                          const QString& xDisplay) {
    // The letters may come in any order and a missing one means false: "xwps" sets all four facts,
    // "" none. The display name is separate from the letter x, so ":5" without x describes a
    // display that is named but does not answer.
    launch::Desktop desktop;
    desktop.chosenPlatform = chosenPlatform;
    desktop.xDisplay = xDisplay;
    desktop.xReachable = facts.contains(QLatin1Char('x'));
    desktop.waylandReachable = facts.contains(QLatin1Char('w'));
    desktop.waylandPlugin = facts.contains(QLatin1Char('p'));
    desktop.waylandSession = facts.contains(QLatin1Char('s'));
    return desktop;
}

} // namespace

// Qt Test calls the private slots one by one. A slot with a partner ending in _data runs once for
// each row the partner adds.
class PlatformChoiceTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row streams six values in the order of the columns below; Qt Test matches them by
    // position and type, so a new column needs a value in every row.
    void theStagePrefersX11AndNeverAborts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("qtPlatform"); // QT_QPA_PLATFORM
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("xDisplay");
        QTest::addColumn<QString>("platform"); // set for Qt; empty: left alone
        QTest::addColumn<QString>("refusal");  // a part of the sentence; empty: none
        // A null QString, used for "not set" in the inputs and for "nothing expected" in the
        // results.
        const QString none;
        const QStringList noArguments;
        // An X display answers.
        QTest::newRow("X11 session") << noArguments << none << "xp"
                                     << ":0" << none << none;
        // All four facts hold, so native Wayland could start too; xcb has to be named for Qt to
        // get X11. In the row above, without a Wayland session, the choice is left to Qt.
        QTest::newRow("Wayland session with XWayland") << noArguments << none << "xwps"
                                                       << ":0"
                                                       << "xcb" << none;
        QTest::newRow("Wayland session type only") << noArguments << none << "xs"
                                                   << ":0"
                                                   << "xcb" << none;
        // A run directory among the arguments is not a platform name and changes nothing.
        QTest::newRow("a run directory only") << QStringList{"/tmp/event"} << none << "xwps"
                                              << ":0"
                                              << "xcb" << none;
        // The operator's choice stands wherever it can start.
        QTest::newRow("QT_QPA_PLATFORM wayland") << noArguments << "wayland"
                                                 << "xwps"
                                                 << ":0" << none << none;
        QTest::newRow("-platform wayland") << QStringList{"-platform", "wayland"} << none << "xwps"
                                           << ":0" << none << none;
        // Neither X nor the Wayland plugin is there, yet offscreen passes without a refusal, as it
        // needs no display.
        QTest::newRow("--platform offscreen")
            << QStringList{"--platform", "offscreen"} << none << "ws" << none << none << none;
        // With no facts at all, following the variable's "wayland" would end in a refusal; an
        // empty one shows that the argument was taken.
        QTest::newRow("-platform wins over QT_QPA_PLATFORM")
            << QStringList{"-platform", "offscreen"} << "wayland"
            << "" << none << none << none;
        // What follows the colon is an option of the plugin, so this still counts as xcb.
        QTest::newRow("xcb with options") << noArguments << "xcb:nograb"
                                          << "x"
                                          << ":0" << none << none;
        // Wayland cannot start here but xcb can. The list is left for Qt to work through.
        QTest::newRow("Qt's own fallback list") << noArguments << "wayland;xcb"
                                                << "x"
                                                << ":0" << none << none;
        // No X display: native Wayland, or a sentence.
        QTest::newRow("Wayland without XWayland")
            << noArguments << none << "wps" << none << "wayland" << none;
        // The compositor answers and only the plugin is missing, so the sentence names the package
        // to install.
        QTest::newRow("Wayland without XWayland and without the plugin")
            << noArguments << none << "ws" << none << none << "qt6-wayland";
        // A display that is named but silent does not stand in the way of Wayland.
        QTest::newRow("a dead X display and Wayland") << noArguments << none << "wp"
                                                      << ":5"
                                                      << "wayland" << none;
        // With no display name the sentence says that DISPLAY is not set; the next row has the
        // name ":5", and there the sentence repeats it.
        QTest::newRow("no desktop at all")
            << noArguments << none << "p" << none << none << "DISPLAY 没有设置";
        QTest::newRow("a dead X display and nothing else")
            << noArguments << none << ""
            << ":5" << none << "无法连接 X 显示器 :5";
        // The session type decides the wording: this operator is told about the Wayland display,
        // not about X.
        QTest::newRow("a Wayland session whose compositor is gone")
            << noArguments << none << "ps" << none << none << "找不到 Wayland 显示器";
        // The operator's choice that cannot start.
        QTest::newRow("wayland chosen without the plugin") << noArguments << "wayland"
                                                           << "xws"
                                                           << ":0" << none << "qt6-wayland";
        QTest::newRow("wayland-egl chosen without the plugin")
            << QStringList{"-platform", "wayland-egl"} << none << "xws"
            << ":0" << none << "qt6-wayland";
        // X would answer here, but an explicit choice is refused, not replaced by another
        // platform.
        QTest::newRow("wayland chosen without a compositor")
            << noArguments << "wayland"
            << "xp"
            << ":0" << none << "找不到 Wayland 显示器";
        // The reverse of the row above: Wayland could start, but xcb was asked for.
        QTest::newRow("xcb chosen without an X display")
            << noArguments << "xcb"
            << "wps" << none << none << "已选择 X11 平台";
        QTest::newRow("xcb chosen with a dead X display")
            << QStringList{"-platform", "xcb"} << none << "wps"
            << ":7" << none << "无法连接 X 显示器 :7";
    }
    void theStagePrefersX11AndNeverAborts() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, qtPlatform);
        QFETCH(QString, facts);
        QFETCH(QString, xDisplay);
        QFETCH(QString, platform);
        QFETCH(QString, refusal);
        QString chosen = launch::platformArgument(arguments);
        // The command line comes before QT_QPA_PLATFORM. The variable's value is passed in as
        // data, so the environment of the test process plays no part.
        if (chosen.isEmpty()) {
            chosen = qtPlatform;
        }
        const launch::PlatformChoice choice =
            launch::choosePlatform(desktopOf(facts, chosen, xDisplay));
        QCOMPARE(choice.platform, platform);
        // A row has a platform, a refusal or neither, but not both: with a refusal the platform
        // must be empty.
        if (refusal.isEmpty()) {
            QCOMPARE(choice.refusal, QString());
        } else {
            QVERIFY2(choice.refusal.contains(refusal), qPrintable(choice.refusal));
            QVERIFY(choice.platform.isEmpty());
            // One sentence on one line.
            QVERIFY(!choice.refusal.contains(QLatin1Char('\n')));
            QVERIFY(choice.refusal.endsWith(QStringLiteral("。")));
        }
    }

    void platformArgumentIsTheWordAfterIt() {
        // Words before the option are skipped, and the next check does the same with words after
        // the value and with two dashes.
        QCOMPARE(launch::platformArgument({"/tmp/event", "-platform", "xcb"}),
                 QStringLiteral("xcb"));
        QCOMPARE(launch::platformArgument({"--platform", "wayland", "/tmp/event"}),
                 QStringLiteral("wayland"));
        QCOMPARE(launch::platformArgument({"/tmp/event"}), QString());
        // A trailing -platform without a name names nothing.
        QCOMPARE(launch::platformArgument({"-platform"}), QString());
    }

    // The directories fill up step by step and the same question is asked after each step, so the
    // order of the lines matters.
    void theWaylandPluginIsFoundInAnyPluginDirectory() {
        QTemporaryDir first;
        QTemporaryDir second;
        QDir(first.path()).mkpath(QStringLiteral("platforms"));
        QDir(second.path()).mkpath(QStringLiteral("platforms"));
        const QStringList both{first.path(), second.path()};
        QFile xcb(first.path() + QStringLiteral("/platforms/libqxcb.so"));
        QVERIFY(xcb.open(QIODevice::WriteOnly));
        xcb.close();
        QVERIFY(!launch::hasWaylandPlugin(both));
        // A folder of that name is not the plugin.
        QDir(second.path()).mkpath(QStringLiteral("platforms/libqwayland-generic.so"));
        QVERIFY(!launch::hasWaylandPlugin(both));
        // Another file name than the folder above, and in the other directory: either Wayland name
        // will do, wherever it lies.
        QFile wayland(first.path() + QStringLiteral("/platforms/libqwayland-egl.so"));
        QVERIFY(wayland.open(QIODevice::WriteOnly));
        wayland.close();
        QVERIFY(launch::hasWaylandPlugin(both));
        // The second directory still holds nothing but the folder with the plugin's name.
        QVERIFY(!launch::hasWaylandPlugin({second.path()}));
        QVERIFY(!launch::hasWaylandPlugin({}));
    }

    void qtPluginPathComesFirst() {
        qputenv("QT_PLUGIN_PATH", "/opt/a:/opt/b");
        const QStringList directories = launch::qtPluginDirectories();
        // Unset before the comparisons, since a failing QCOMPARE returns at once and would leave
        // the variable set for whatever runs later.
        qunsetenv("QT_PLUGIN_PATH");
        QCOMPARE(directories.mid(0, 2), (QStringList{"/opt/a", "/opt/b"}));
        // Exactly one more directory follows the two from the variable.
        QCOMPARE(directories.size(), 3);
    }
};

// The guiless main creates no GUI application, so these tests run on a machine without any
// display.
QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "platform_choice_test.moc"
