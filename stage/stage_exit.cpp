#include "stage_exit.h"

#include "event/record_files.h"
#include "settings/stored_values.h"
#include "stage/draw_controller.h"
#include "stage/stage_layout.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"

#include <QDateTime>

namespace stage {

namespace {

const char* const kSaveQuestion =
    "    需要保存当前抽奖的进度吗？\r\n\r\n"
    "    选择【是】将保存当前抽奖进度，下次启动时可以选择从进度继续抽奖！\r\n\r\n"
    "    选择【否】将不保存进度，下次启动时将是完全重新抽奖！\r\n\r\n"
    "    选择【取消】不退出软件！";

} // namespace

StageExit::StageExit(StageWindow& stage) : stage_(stage) {}

bool StageExit::requestExit() {
    // The instance lock and the list's lock stay held through the question and the save:
    // a cancelled exit leaves the stage as the folder's one writer, and a finished one lets
    // them go as the process ends.
    event::EventFolder& folder = stage_.folder();
    stage_.layout().saveAllPositions();
    settings::writeMask(folder.settings, settings::maskOf(folder.session.options));

    const core::Answer answer = stage_.prompt().ask(
        toolkit::gbkFromUtf8(kSaveQuestion), toolkit::gbkFromUtf8("退出软件需要保存进度吗？"),
        core::Buttons::YesNoCancel, core::Icon::None);
    if (answer != core::Answer::Yes && answer != core::Answer::No) {
        return false;
    }
    // The dated copy of the results is made only when there are results. No event runs between
    // the commit and the halt, so nothing can write into the files it saved.
    const core::DrawSession& session = folder.session;
    const core::SaveResult saved = folder.records.saveAtExit(
        answer == core::Answer::Yes, core::progressLog(session), core::drawnCounts(session),
        session.results.empty() ? std::string() : datedResultsName());
    if (!saved.saved) {
        // The program stays: the operator can free room and retry.
        stage_.prompt().ask(saved.reason, toolkit::gbkFromUtf8("退出没有完成"), core::Buttons::Ok,
                            core::Icon::Error);
        return false;
    }
    haltActivity();
    endProgram();
    return true;
}

std::string StageExit::datedResultsName() const {
    const QDateTime now = stage_.environment().localTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return event::historyFileName(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                  time.second());
}

// The program is ending: nothing of it may run any more. A tick or a scroll frame still
// pending in the event queue would otherwise write into files that were just saved (the
// settings file enciphered, the progress record deleted).
void StageExit::haltActivity() {
    decided_ = true;
    stage_.stopIndicators();
    stage_.draw().halt();
}

void StageExit::endProgram() {
    haltActivity();
    stage_.environment().endProgram(0);
}

} // namespace stage
