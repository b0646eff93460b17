/*
 * Asks for a folder and returns its absolute path only if it differs from the current one and
 * holds the candidate list; a cancelled choice returns nothing without a message.
 */
#include "event_folder_choice.h"

#include "platform/files.h"
#include "platform/folder_snapshot.h"
#include "settings/file_names.h"
#include "toolkit/gbk_text.h"

#include <QDir>

namespace operator_ui {

std::optional<QString> chooseEventFolder(toolkit::QtPrompt& prompt, const QString& current) {
    const auto chosen = prompt.chooseFolder(QStringLiteral("打开活动文件夹"), current);
    if (!chosen) {
        return std::nullopt;
    }
    // Made absolute, so the path returned does not depend on the working directory.
    const QString folder = QDir(*chosen).absolutePath();
    // Checked before the list, as the current folder gets its own message.
    if (platform::sameFolder(folder.toStdString(), current.toStdString())) {
        prompt.message(toolkit::gbkFromUtf8("这就是正在使用的活动文件夹。"));
        return std::nullopt;
    }
    // A folder without a list would only give the missing-list message and end.
    if (!platform::fileExists(QDir(folder)
                                  .filePath(QString::fromUtf8(settings::files::candidateList))
                                  .toStdString())) {
        prompt.message(toolkit::gbkFromUtf8("所选文件夹里没有 " +
                                            std::string(settings::files::candidateList) +
                                            "，不是活动文件夹。"));
        return std::nullopt;
    }
    return folder;
}

} // namespace operator_ui
