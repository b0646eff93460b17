#include "software_reset.h"

#include "event/record_files.h"
#include "event/software_initialization.h"
#include "stage/stage_appearance.h"
#include "stage/stage_exit.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/transparent_label.h"

namespace stage {

void initializeSoftware(StageWindow& stage) {
    toolkit::QtPrompt& prompt = stage.prompt();
    const core::Answer answer = prompt.ask(
        toolkit::gbkFromUtf8(
            "初始化以后界面布局及背景图将需要重新设置(同时抽奖进度被清除，将重新开始抽奖)！"),
        toolkit::gbkFromUtf8("确定初始化？"), core::Buttons::OkCancel, core::Icon::None);
    if (answer != core::Answer::Ok) {
        return;
    }
    StageExit& exit = stage.stageExit();
    const StageControls& controls = stage.controls();
    const core::SaveResult reset = event::initializeRunDirectory(
        stage.folder().directory, stage.session(), toolkit::toGbk(controls.mainTitle->text()),
        toolkit::toGbk(controls.subtitle->text()), event::auditHistoryName(exit.datedResultsName()),
        stage.folder().records.mirror());
    if (!reset.saved) {
        prompt.ask(reset.reason, toolkit::gbkFromUtf8("初始化没有完成"), core::Buttons::Ok,
                   core::Icon::Error);
        return;
    }
    // From here on the program does not come back: nothing of it may write into the new
    // settings file (the windowed size tick) or the records (a rolling cycle). No event runs
    // between the commit and this.
    exit.haltActivity();
    stage.appearance().setBackgroundPicture({});
    prompt.message(toolkit::gbkFromUtf8("初始化完毕，抽奖系统将重新启动！"));

    // Named on the command line, the run directory stays the same whichever way this instance
    // found it.
    stage.restartIn(stage.environment().runDirectory);
    exit.endProgram();
}

} // namespace stage
