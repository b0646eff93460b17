/*
 * Lets the operator pick another event folder and restarts the program there. Cancelling, choosing
 * the folder in use or choosing one without a candidate list ends the command before the stage is
 * asked to leave.
 */
#include "open_event_folder.h"

#include "platform/files.h"
#include "platform/folder_snapshot.h"
#include "settings/file_names.h"
#include "stage/stage_exit.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"

#include <QDir>

namespace stage {

void openEventFolder(StageWindow& stage) {
    toolkit::QtPrompt& prompt = stage.prompt();
    const QString current = stage.environment().runDirectory;
    const auto chosen = prompt.chooseFolder(QStringLiteral("打开活动文件夹"), current);
    if (!chosen) {
        return;
    }
    const QString folder = QDir(*chosen).absolutePath();
    if (platform::sameFolder(folder.toStdString(), current.toStdString())) {
        prompt.message(toolkit::gbkFromUtf8("这就是正在使用的活动文件夹。"));
        return;
    }
    // A folder without a list would only give the missing-list message and end.
    if (!platform::fileExists(QDir(folder)
                                  .filePath(QString::fromUtf8(settings::files::candidateList))
                                  .toStdString())) {
        prompt.message(toolkit::gbkFromUtf8("所选文件夹里没有 " +
                                            std::string(settings::files::candidateList) +
                                            "，不是活动文件夹。"));
        return;
    }
    // Comes after the checks, so a folder that cannot be used never raises the question about
    // leaving. If the exit is refused, no restart follows and the stage stays on its current
    // folder.
    if (stage.stageExit().requestExit()) {
        stage.restartIn(folder);
    }
}

} // namespace stage
