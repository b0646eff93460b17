/*
 * Takes an event folder's instance lock for a command and hands it to the caller, or explains on
 * standard error why it could not.
 */
#include "folder_lock.h"

#include "event/run_directory.h"
#include "platform/files.h"
#include "settings/file_names.h"

#include <iostream>

std::optional<platform::ExclusiveFile> lockEventFolder(const std::string& runDirectory) {
    std::optional<platform::ExclusiveFile> lock = event::takeInstanceLock(runDirectory);
    if (lock) {
        return lock;
    }
    const std::string_view lockName = settings::files::instanceLock;
    // Only the wording depends on this test: a lock file that exists is reported as in use, a
    // missing one as impossible to create.
    if (platform::fileExists(platform::joinPath(runDirectory, lockName))) {
        std::cerr << "这个活动文件夹正在被抽奖程序使用（另一个抽奖程序或 quorvane-draw "
                     "正在运行），请先退出它再试。\n";
    } else {
        std::cerr << runDirectory << ": 无法建立 " << lockName
                  << "（文件夹不存在或不能写入），什么也没有改。\n";
    }
    return std::nullopt;
}
