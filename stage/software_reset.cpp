// 软件初始化: the run directory made clean for a new event, then a new instance of the
// program in place of this one.
#include "event/record_files.h"
#include "event/software_initialization.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/transparent_label.h"

#include <QCoreApplication>
#include <QDir>

namespace screen {

void StageWindow::initializeSoftware() {
    const core::Answer answer = prompt_.ask(
        toolkit::gbkFromUtf8(
            "初始化以后界面布局及背景图将需要重新设置(同时抽奖进度被清除，将重新开始抽奖)！"),
        toolkit::gbkFromUtf8("确定初始化？"), core::Buttons::OkCancel, core::Icon::None);
    if (answer != core::Answer::Ok) {
        return;
    }
    const core::SaveResult reset = settings::initializeRunDirectory(
        environment_.runDirectory.toStdString(), session_,
        toolkit::toGbk(controls_.mainTitle->text()), toolkit::toGbk(controls_.subtitle->text()),
        settings::auditHistoryName(datedResultsName()));
    if (!reset.saved) {
        prompt_.ask(reset.reason, toolkit::gbkFromUtf8("初始化没有完成"), core::Buttons::Ok,
                    core::Icon::Error);
        return;
    }
    // From here on the program does not come back: nothing of it may write into the new
    // settings file (the windowed size tick) or the records (a rolling cycle). No event runs
    // between the commit and this.
    haltActivity();
    setBackgroundPicture({});
    prompt_.message(toolkit::gbkFromUtf8("初始化完毕，抽奖系统将重新启动！"));

    // Named on the command line, the run directory stays the same whichever way this instance
    // found it.
    restartIn(environment_.runDirectory);
    endProgram();
}

void StageWindow::restartIn(const QString& runDirectory) {
    // The new instance must find neither lock held, nor the hotkeys grabbed: it starts as an
    // ordinary second start.
    if (candidateFile_) {
        candidateFile_->close();
    }
    if (instanceLock_) {
        instanceLock_->close();
    }
    delete hotkeys_;
    hotkeys_ = nullptr;
    environment_.startProgram(QCoreApplication::applicationFilePath(), {runDirectory},
                              QDir::currentPath());
}

} // namespace screen
