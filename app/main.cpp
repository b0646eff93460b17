// The stage program: decides where the event lives, creates the main window, whose start-up
// runs the sequence of the program's start, then runs the event loop.
// Usage: quorvane [RUNDIR]
#include "app/platform_choice.h"
#include "app/run_location.h"
#include "platform/displays.h"
#include "platform/files.h"
#include "settings/file_names.h"
#include "stage/stage_layout.h"
#include "stage/stage_start_up.h"
#include "stage/stage_summons.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"
#include "toolkit/qt_translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <cstdio>

namespace {

constexpr int kBadArguments = 2;
constexpr int kNoEventFolder = 1;
constexpr int kNoDesktop = 1;

// The command line as given, before QApplication takes Qt's own options out of it.
QStringList givenArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

launch::PlatformChoice choosePlatform(const QStringList& arguments) {
    launch::Desktop desktop;
    desktop.chosenPlatform = launch::platformArgument(arguments);
    if (desktop.chosenPlatform.isEmpty()) {
        desktop.chosenPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    }
    desktop.xDisplay = qEnvironmentVariable("DISPLAY");
    desktop.waylandSession = !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() ||
                             qEnvironmentVariable("XDG_SESSION_TYPE")
                                     .compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0;
    desktop.xReachable = platform::xDisplayReachable(desktop.xDisplay.toStdString());
    desktop.waylandReachable =
        platform::waylandDisplayReachable(qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(),
                                          qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString());
    desktop.waylandPlugin = launch::hasWaylandPlugin(launch::qtPluginDirectories());
    return launch::choosePlatform(desktop);
}

// The candidate list of the event the arguments name, read from the first moment, beside Qt's
// start. Qt's own options are taken out of the arguments only by QApplication: with any option
// the start-up reads the list itself, once the arguments are known.
std::unique_ptr<stage::ListPreload> preloadCandidateList(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-'))) {
            return nullptr;
        }
    }
    const launch::RunDirectoryChoice run = launch::chooseRunDirectory(
        arguments, QFileInfo(QString::fromStdString(platform::executablePath())).absolutePath(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!run.error.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<stage::ListPreload>(
        platform::joinPath(run.path.toStdString(), settings::files::candidateList));
}

} // namespace

int main(int argc, char** argv) {
    const QStringList given = givenArguments(argc, argv);
    std::unique_ptr<stage::ListPreload> listPreload = preloadCandidateList(given);
    const launch::PlatformChoice platform = choosePlatform(given);
    if (!platform.refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", platform.refusal.toUtf8().constData());
        return kNoDesktop;
    }
    if (!platform.platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform.platform.toUtf8());
    }
    QApplication application(argc, argv);
    toolkit::installQtTranslations(application);

    const launch::RunDirectoryChoice run = launch::chooseRunDirectory(
        QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!run.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(run.error));
        return kBadArguments;
    }
    // The one prompt of the program: every window stands its dialogs over itself from it.
    toolkit::QtPrompt prompt(nullptr);
    bool firstStart = false;
    if (run.source == launch::RunDirectorySource::EventFolder) {
        const launch::EventFolderState state =
            launch::prepareEventFolder(run.path, run.templateDirectory);
        if (state == launch::EventFolderState::Failed) {
            prompt.ask(toolkit::toGbk(QStringLiteral("无法建立抽奖活动文件夹：\n%1")
                                          .arg(QDir::toNativeSeparators(run.path))),
                       {}, core::Buttons::Ok, core::Icon::Error);
            return kNoEventFolder;
        }
        firstStart = state == launch::EventFolderState::Created;
    }

    stage::StageEnvironment environment;
    environment.runDirectory = run.path;
    environment.screenSize = QGuiApplication::primaryScreen()->geometry().size();
    environment.screenOrigin = QGuiApplication::primaryScreen()->geometry().topLeft();
    stage::StageWindow stage(environment, prompt, std::move(listPreload));
    if (stage.startUp() == stage::StartOutcome::EndProgram) {
        // Refused by the instance lock, the start brings the running stage forward instead.
        stage::summonRunningStage(run.path);
        return 0;
    }
    stage.show();
    new stage::StageSummons(run.path, stage);
    if (firstStart) {
        stage.prompt().ask(toolkit::toGbk(launch::firstStartMessage(run.path)),
                           toolkit::gbkFromUtf8(launch::firstStartTitle), core::Buttons::Ok,
                           core::Icon::Information);
        // A new event folder goes on with the stage laid out for the screen it is on; until the
        // message is read the folder holds the package's files unchanged.
        stage.layout().layOutForScreen();
    }
    return QApplication::exec();
}
