// Leaving the program: the layout and the masking settings stored, the progress question,
// the dated copy of the results, the settings file enciphered again.
#include "event/record_files.h"
#include "platform/exclusive_file.h"
#include "settings/file_names.h"
#include "settings/stored_values.h"
#include "stage/qt_stage.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"

#include <QCloseEvent>
#include <QTimer>

namespace screen {

namespace {

const char* const kSaveQuestion =
    "    需要保存当前抽奖的进度吗？\r\n\r\n"
    "    选择【是】将保存当前抽奖进度，下次启动时可以选择从进度继续抽奖！\r\n\r\n"
    "    选择【否】将不保存进度，下次启动时将是完全重新抽奖！\r\n\r\n"
    "    选择【取消】不退出软件！";

} // namespace

void StageWindow::closeEvent(QCloseEvent* event) {
    if (exitDecided_ || requestExit()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool StageWindow::requestExit() {
    if (candidateFile_) {
        candidateFile_->close();
    }
    saveAllPositions();
    settings::writeMask(settings_, settings::maskOf(session_.options));

    const core::Answer answer = prompt_.ask(toolkit::gbkFromUtf8(kSaveQuestion),
                                            toolkit::gbkFromUtf8("退出软件需要保存进度吗？"),
                                            core::Buttons::YesNoCancel, core::Icon::None);
    if (answer != core::Answer::Yes && answer != core::Answer::No) {
        return false;
    }
    // The dated copy of the results is made only when there are results. No event runs between
    // the commit and the halt, so nothing can write into the files it saved.
    const core::SaveResult saved = records_->saveAtExit(
        answer == core::Answer::Yes, core::progressLog(session_), core::drawnCounts(session_),
        session_.results.empty() ? std::string() : datedResultsName());
    if (!saved.saved) {
        // The program stays: the list is locked again and the operator can free room and retry.
        candidateFile_ = platform::ExclusiveFile::open(runFile(settings::files::candidateList));
        prompt_.ask(saved.reason, toolkit::gbkFromUtf8("退出没有完成"), core::Buttons::Ok,
                    core::Icon::Error);
        return false;
    }
    haltActivity();
    endProgram();
    return true;
}

// The name of a dated copy of the results made now, in 历史抽奖记录.
std::string StageWindow::datedResultsName() const {
    const QDateTime now = environment_.localTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return settings::historyFileName(date.year(), date.month(), date.day(), time.hour(),
                                     time.minute(), time.second());
}

// The program is ending: nothing of it may run any more. A tick or a scroll frame still
// pending in the event queue would otherwise write into files that were just saved (the
// settings file enciphered, the progress record deleted).
void StageWindow::haltActivity() {
    exitDecided_ = true;
    for (QTimer* timer : findChildren<QTimer*>()) {
        timer->stop();
    }
    stage_->blockSignals(true);
}

void StageWindow::endProgram() {
    haltActivity();
    environment_.endProgram(0);
}

} // namespace screen
