// The stage program: creates the main window, whose start-up runs the sequence of the
// program's start, then runs the event loop.
#include "screen/stage_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt's own dialogs and buttons in Chinese: 是 / 否 / 取消.
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }

    screen::StageEnvironment environment;
    environment.runDirectory = QCoreApplication::applicationDirPath();
    environment.screenSize = QGuiApplication::primaryScreen()->geometry().size();
    screen::StageWindow stage(environment);
    if (stage.startUp() == screen::StartOutcome::EndProgram) {
        return 0;
    }
    stage.show();
    return QApplication::exec();
}
