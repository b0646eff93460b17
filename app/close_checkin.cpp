// quorvane-draw --close-checkin RUNDIR
//
// Replaces the candidate list with the entries 签到记录.txt holds, as 结束签到 with 是 does on
// stage: refused once the event has drawn, or while a stage or another command holds the folder.
#include "close_checkin.h"

#include "folder_lock.h"
#include "settings/file_names.h"

#include "checkin/checkin_desk.h"
#include "checkin/checkin_event.h"
#include "checkin/list_replacement.h"
#include "event/candidate_list.h"
#include "event/draw_started.h"
#include "event/event_folder.h"
#include "event/record_files.h"
#include "event/run_directory.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

#include <QDateTime>
#include <iostream>

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;

int refuse(const std::string& why) {
    std::cerr << why << '\n';
    return kRefused;
}

// Runs with the instance lock held and the settings already readable in plain form; closeCheckIn
// sees to both. Refusals up to the replacement only read, so the list stays as it was.
int closeWithSettings(event::EventFolder& folder) {
    const std::string& run = folder.directory;
    settings::SettingsFile& file = folder.settings;
    event::RecordFiles& records = folder.records;
    const std::string_view listName = settings::files::candidateList;
    const std::string listPath = folder.file(listName);
    std::optional<platform::ExclusiveFile>& list = folder.candidateList;
    // Kept in the folder's own member, so the list stays locked through the checks and the
    // replacement below. Opening fails for an absent file as well as for one in use, which is why
    // the message names both.
    list = platform::ExclusiveFile::open(listPath);
    if (!list) {
        return refuse(std::string(listName) + " 不存在或正被抽奖程序使用，名单没有更换。");
    }
    if (event::drawStarted(run)) {
        return refuse("本次活动已经开始抽奖，不能再更换名单。");
    }
    const std::optional<core::LoadedList> loaded = event::loadLockedList(*list);
    if (!loaded) {
        return refuse("无法读取 " + std::string(listName) + "，名单没有更换。");
    }
    checkin::Roster roster(checkin::listEntries(loaded->pool));
    // The roster starts from the entries of the present list, and the check-in record is then
    // applied to it; only what this marks as checked in goes into the new list.
    checkin::restoreCheckIns(roster, checkin::readCheckInRecord(run),
                             checkin::checkInSettings(file).openRegistration);

    const checkin::ListReplacement done = checkin::replaceListWithCheckedIn(
        QString::fromStdString(run), file, roster.checkedInEntries(), QDateTime::currentDateTime());
    // Released on success and failure alike, and before lockAndLoadList below opens the same path
    // again.
    list->close();
    if (!done.replaced) {
        return refuse(done.problem.toStdString());
    }
    // The load of the new list goes into the audit log, as at every start.
    core::CandidatePool newPool;
    // The loaded pool and the returned lock are both dropped: the call is made for its record
    // alone.
    event::lockAndLoadList(listPath, newPool, records);
    std::cout << "已签到 " << roster.checkedInCount() << " 人，名单已更换为签到的参与者。\n";
    if (!done.keptAs.isEmpty()) {
        std::cout << "原来的名单保存为 " << done.keptAs.toStdString() << "\n";
    }
    return kDone;
}

} // namespace

int closeCheckIn(const std::string& run) {
    std::optional<platform::ExclusiveFile> lock = lockEventFolder(run);
    if (!lock) {
        return kRefused;
    }
    // Comes after the lock and before the EventFolder is built, so the folder's settings and
    // records are opened only once an interrupted commit has been dealt with.
    event::finishInterruptedCommit(run);
    event::EventFolder folder(run);
    // Handing the lock to the folder keeps it until the function returns, past the enciphering at
    // the end.
    folder.instanceLock = std::move(lock);
    settings::SettingsFile& file = folder.settings;
    // A readable interface mode is the sign of a plain file. An absent or empty settings file also
    // counts as not plain, but passes the check below, which refuses only content that does not
    // decipher.
    const bool plain = !file.readValue(settings::keys::zbt, settings::keys::interfaceMode).empty();
    if (!plain) {
        const auto bytes = platform::readFile(file.path());
        if (bytes && !bytes->empty() &&
            settings::decipherSettings(*bytes, settings::cipherPassPhrase()).empty()) {
            return refuse(std::string(settings::files::settingsFile) + " 无法读取，名单没有更换。");
        }
        file.probeAndDecipher();
    }
    // The code is kept rather than returned at once, so that a refusal also passes the step that
    // enciphers the settings again.
    const int code = closeWithSettings(folder);
    if (!plain) {
        file.encipherInPlace();
    }
    return code;
}
