/*
 * Builds a stage on a run directory with hooks that write into a Recorded owned by the test. The
 * hooks keep a reference to it, so it must outlive the stage, and a test can read or change it
 * between steps. One function leaves the start to the caller, the other also starts the stage.
 */
#pragma once
// A started stage whose end, restart and opened documents are recorded instead of done, with
// a local time the test sets.
#include "stage_fixture.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <vector>

namespace stage_test {

struct Recorded {
    QDateTime now{QDate(2020, 3, 8), QTime(19, 5, 7)};
    std::vector<int> exitCodes;
    struct Started {
        QString program;
        QStringList arguments;
        QString directory;
    };
    std::vector<Started> started;
    QStringList opened;
    // Runs when a program is started, before it is recorded.
    std::function<void()> beforeStart;
};

inline std::unique_ptr<stage::StageWindow>
makeOperatorStage(const RunDirectory& run, const toolkit::QtPrompt& prompt, Recorded& recorded) {
    stage::StageEnvironment environment;
    environment.runDirectory = run.path();
    environment.screenSize = QSize(1366, 768);
    environment.titleFile = QString::fromStdString(run.file("cjini.txt"));
    // Reads now at each call, so a test moves the clock by assigning to it.
    environment.localTime = [&recorded] { return recorded.now; };
    environment.endProgram = [&recorded](int code) { recorded.exitCodes.push_back(code); };
    environment.startProgram = [&recorded](const QString& program, const QStringList& arguments,
                                           const QString& directory) {
        // While this callback runs, started does not yet hold the new program.
        if (recorded.beforeStart) {
            recorded.beforeStart();
        }
        recorded.started.push_back({program, arguments, directory});
        return true;
    };
    environment.openDocument = [&recorded](const QString& path) { recorded.opened << path; };
    return std::make_unique<stage::StageWindow>(environment, prompt);
}

inline std::unique_ptr<stage::StageWindow>
startedOperatorStage(const RunDirectory& run, const toolkit::QtPrompt& prompt, Recorded& recorded) {
    auto stage = makeOperatorStage(run, prompt, recorded);
    if (stage->startUp() != stage::StartOutcome::Ready) {
        // qFatal ends the whole test program, so callers get a Ready stage and need no check.
        qFatal("the stage did not start");
    }
    return stage;
}

inline std::string gbk(const char* utf8) {
    return toolkit::toGbk(QString::fromUtf8(utf8));
}

} // namespace stage_test
