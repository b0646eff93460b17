/*
 * Keeps the results, the progress, the counters and the audit log of a run directory in step on
 * disk. A method that saves a step copies the log in memory, appends its entry, stages whole file
 * texts in a FileCommit and ends in publish, which either refreshes the mirror or puts the old log
 * back. recordListLoaded has to come before any other logging call, because it replaces the log in
 * memory with the one on disk. It and recordResume write the log directly, outside any commit.
 */
#include "record_files.h"

#include "settings/file_names.h"

#include "core/number_text.h"
#include "event_mirror.h"
#include "platform/clock.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_keys.h"

#include <cerrno>

namespace event {

RecordFiles::RecordFiles(std::string runDirectory, settings::SettingsFile& settings)
    : runDirectory_(std::move(runDirectory)), settings_(settings) {}

std::string RecordFiles::resultsPath() const {
    return platform::joinPath(runDirectory_, settings::files::results);
}

std::string RecordFiles::progressPath() const {
    return platform::joinPath(runDirectory_, settings::files::progress);
}

void RecordFiles::writeResults(const std::string& resultsText) {
    // A failed write is skipped: the text in memory is written whole at the next occasion.
    platform::writeFile(resultsPath(), resultsText);
}

namespace {

// The counters as the settings file stores them.
std::array<std::pair<std::string_view, std::string>, 8>
counterValues(const std::array<int, 8>& drawnCounts) {
    std::array<std::pair<std::string_view, std::string>, 8> values;
    for (std::size_t i = 0; i < drawnCounts.size(); ++i) {
        // Counter i belongs to key name i; readResume reads the counters back by the same pairing.
        values[i] = {settings::keys::drawnCount[i], std::to_string(drawnCounts[i])};
    }
    return values;
}

} // namespace

// Call this last, with the new entry already in `audit_` and its text staged. Memory and disk then
// agree either way: after success both hold the entry, after failure neither does.
core::SaveResult RecordFiles::publish(platform::FileCommit& commit, const AuditLog& before,
                                      std::string_view what) {
    if (commit.apply()) {
        updateMirror(mirror_);
        return {};
    }
    // Without this the refused entry would go out with the next commit, and the log would tell of
    // a step the operator was told had not happened.
    audit_ = before;
    return {false, unsavedMessage(what, commit.error())};
}

core::SaveResult RecordFiles::writeForfeit(const std::string& resultsText,
                                           const std::string& typedText, const std::string& level) {
    const AuditLog before = audit_;
    audit_.appendForfeit(typedText, level, platform::localTimestamp());
    platform::FileCommit commit(runDirectory_);
    // A forfeit leaves the progress and the counters alone, so only the results and the log are
    // staged.
    commit.write(settings::files::results, resultsText);
    commit.write(settings::files::auditLog, audit_.text());
    return publish(commit, before, "放弃领奖");
}

// Puts the press on disk by itself, before writeCycle adds its batch. That is how recordListLoaded
// can later find a press that was cut short.
core::OpenedPress RecordFiles::openPress(const std::string& level, std::uint32_t stopMillisecond) {
    const AuditLog before = audit_;
    // The flag uses the same test by which PressSeeds picks its source, so the logged mode matches
    // the seed unless a commitment is recorded in between.
    audit_.appendPress(level, stopMillisecond, !audit_.commitment().empty(),
                       platform::localTimestamp());
    platform::FileCommit commit(runDirectory_);
    commit.write(settings::files::auditLog, audit_.text());
    const std::uint64_t press = audit_.openPress();
    core::SaveResult result = publish(commit, before, "本次抽取的开始");
    // 0 means that no press was opened. The restored log also has its old press count, so
    // nextPress() offers the same number again.
    return {result, result.saved ? press : 0};
}

void RecordFiles::cancelPress() {
    const AuditLog before = audit_;
    audit_.appendCancel(platform::localTimestamp());
    platform::FileCommit commit(runDirectory_);
    commit.write(settings::files::auditLog, audit_.text());
    // A cancel that cannot be saved leaves the press open: the log then names it interrupted,
    // which it also was.
    publish(commit, before, "本次抽取的作废");
}

void RecordFiles::recordListLoaded(const std::string& listSha256, std::size_t entries) {
    // A run's log begins here, read as the start found it (after any cut-short commit landed).
    audit_ =
        AuditLog(platform::readFile(platform::joinPath(runDirectory_, settings::files::auditLog))
                     .value_or(std::string()));
    // Must be read before anything is appended. The value then stays fixed for this run, whatever
    // presses open and close later.
    interruptedPress_ = audit_.openPress();
    audit_.appendList(listSha256, entries, platform::localTimestamp());
    const std::string commitment =
        settings_.readValue(settings::keys::gongzheng, settings::keys::notaryCommitment);
    // A restart with the same commitment adds no second entry, while a different one is logged as
    // a new entry. With none in the settings nothing is added, and PressSeeds goes by what the log
    // says.
    if (!commitment.empty() && commitment != audit_.commitment()) {
        audit_.appendNotary(commitment, platform::localTimestamp());
    }
    writeAuditLog();
}

core::SaveResult RecordFiles::recordNotaryCommitment(const std::string& commitment) {
    static constexpr std::string_view kWhat = "公证承诺";
    const std::pair<std::string_view, std::string> value{settings::keys::notaryCommitment,
                                                         commitment};
    const auto settingsText = settings_.textWith(settings::keys::gongzheng, {&value, 1});
    if (!settingsText) {
        // errno is read at once, before another call can change it. The log has not been touched
        // yet, so there is nothing to put back.
        return {false, unsavedMessage(kWhat, errno)};
    }
    const AuditLog before = audit_;
    audit_.appendNotary(commitment, platform::localTimestamp());
    platform::FileCommit commit(runDirectory_);
    commit.write(settings::files::settingsFile, *settingsText);
    commit.write(settings::files::auditLog, audit_.text());
    return publish(commit, before, kWhat);
}

void RecordFiles::recordResume(const std::string& progress, std::size_t removed,
                               std::size_t poolSize, bool allowRepeats) {
    audit_.appendResume(progress, removed, poolSize, allowRepeats, platform::localTimestamp());
    writeAuditLog();
}

// Gives the caller no result and does not update the mirror. An entry that misses the disk here
// stays in `audit_` and goes out with the next commit, which writes the whole log.
void RecordFiles::writeAuditLog() {
    platform::writeFile(platform::joinPath(runDirectory_, settings::files::auditLog),
                        audit_.text());
}

core::SaveResult RecordFiles::writeCycle(const std::string& resultsText,
                                         const std::string& progressText,
                                         const std::array<int, 8>& drawnCounts,
                                         const core::DrawnBatch& batch) {
    static constexpr std::string_view kWhat = "本次抽出的中奖者";
    // Counters that cannot be written with the records would let a level draw past its quota
    // after a restart: then nothing is written.
    const auto settingsText = settings_.textWith(settings::keys::jindu, counterValues(drawnCounts));
    if (!settingsText) {
        return {false, unsavedMessage(kWhat, errno)};
    }
    const AuditLog before = audit_;
    // From this append on, the method may end only through publish, which takes the entry back
    // when the commit fails. That is why the settings text is obtained first.
    audit_.appendBatch(batch, platform::localTimestamp());
    platform::FileCommit commit(runDirectory_);
    commit.write(settings::files::results, resultsText);
    commit.write(settings::files::progress, progressText);
    commit.write(settings::files::settingsFile, *settingsText);
    commit.write(settings::files::auditLog, audit_.text());
    return publish(commit, before, kWhat);
}

core::SaveResult RecordFiles::saveAtExit(bool keepProgress, const std::string& progressText,
                                         const std::array<int, 8>& drawnCounts,
                                         const std::string& historyName) {
    const AuditLog before = audit_;
    audit_.appendExit(keepProgress, platform::localTimestamp());
    // When the progress is dropped, no values are passed: the counters stay as they are, and the
    // text is fetched only to be enciphered below.
    const auto plainText =
        keepProgress ? settings_.textWith(settings::keys::jindu, counterValues(drawnCounts))
                     : settings_.textWith(settings::keys::jindu, {});
    platform::FileCommit commit(runDirectory_);
    if (keepProgress) {
        commit.write(settings::files::progress, progressText);
    } else {
        commit.remove(settings::files::progress);
    }
    // A step into a directory that cannot exist would leave a note that no start can finish.
    const bool historyDirectory =
        platform::makeDirectory(platform::joinPath(runDirectory_, kHistoryDirectory));
    // A directory that cannot be made, or an empty name, drops only the dated copy; the rest of
    // the exit is still saved.
    if (historyDirectory && !historyName.empty()) {
        // The copy comes from the file on disk, since no results text is passed in. A caller with
        // newer text in memory has to write it first.
        if (const auto results = platform::readFile(resultsPath())) {
            commit.write(std::string(kHistoryDirectory) + "/" + historyName, *results);
        }
    }
    if (const auto bytes = plainText ? settings_.enciphered(*plainText) : std::nullopt) {
        commit.write(settings::files::settingsFile, *bytes);
    }
    commit.write(settings::files::auditLog, audit_.text());
    core::SaveResult result = publish(commit, before, "退出前的抽奖进度");
    if (result.saved) {
        // Done after the commit, because that replaces files by renames and a mark set earlier
        // could go with the file replaced.
        platform::setHidden(settings_.path(), true);
    }
    return result;
}

// Adds nothing to the log, so there is no entry to take back: the commit is applied here instead
// of through publish, and the mirror is told here too.
core::SaveResult RecordFiles::keepDatedCopy(const std::string& historyName) const {
    const auto failed = [](int error) {
        return core::SaveResult{false,
                                platform::gbk("上次的中奖记录没有另存到 历史抽奖记录：" +
                                              platform::writeFailureReason(error) +
                                              "。\r\n\r\n记录都保持原样，本次继续上次的抽奖。")};
    };
    if (!platform::makeDirectory(platform::joinPath(runDirectory_, kHistoryDirectory))) {
        return failed(errno);
    }
    const std::string directory = std::string(kHistoryDirectory) + "/";
    platform::FileCommit commit(runDirectory_);
    const std::pair<std::string, std::string> copies[] = {
        {resultsPath(), directory + historyName},
        {progressPath(), directory + progressHistoryName(historyName)}};
    for (const auto& [from, to] : copies) {
        // A missing file is no error, and the other one is still copied. A file that exists but
        // cannot be read stops the step before anything is applied.
        if (!platform::fileExists(from)) {
            continue;
        }
        const auto bytes = platform::readFile(from);
        if (!bytes) {
            return failed(errno);
        }
        commit.write(to, *bytes);
    }
    if (!commit.apply()) {
        return failed(commit.error());
    }
    updateMirror(mirror_);
    return {};
}

bool RecordFiles::progressExists() const {
    return platform::fileExists(progressPath());
}

ResumeData RecordFiles::readResume() const {
    ResumeData data;
    for (std::size_t i = 0; i < data.drawnCounts.size(); ++i) {
        data.drawnCounts[i] = core::readInteger(
            settings_.readValue(settings::keys::jindu, settings::keys::drawnCount[i]));
    }
    data.results = platform::readFile(resultsPath()).value_or(std::string());
    data.progress = platform::readFile(progressPath()).value_or(std::string());
    return data;
}

// Zeros are dropped only from the end: 19:05:00 gives 19时5分, 19:00:00 gives 19时, and midnight
// gives the date alone. A zero before a later part stays, so 19:00:07 gives 19时0分7秒.
std::string historyFileName(int year, int month, int day, int hour, int minute, int second) {
    std::string name =
        std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
    if (second != 0) {
        name += std::to_string(hour) + "时" + std::to_string(minute) + "分" +
                std::to_string(second) + "秒";
    } else if (minute != 0) {
        name += std::to_string(hour) + "时" + std::to_string(minute) + "分";
    } else if (hour != 0) {
        name += std::to_string(hour) + "时";
    }
    return name + std::string(settings::files::results);
}

// The pieces are joined as UTF-8 and converted once at the end, so `what` must not be GBK already.
// The text promises that every record is unchanged, so it fits only a step that was refused as a
// whole.
std::string unsavedMessage(std::string_view what, int error) {
    return platform::gbk(std::string(what) + "没有保存：" + platform::writeFailureReason(error) +
                         "。\r\n\r\n所有记录文件都保持原样，就像这一步没有发生过。" +
                         "请腾出磁盘空间或检查文件夹的权限后再试一次。");
}

namespace {

// "2020年3月8日19时5分7秒抽奖结果.txt" with `fileName` in place of 抽奖结果.txt.
std::string besideHistoryFile(const std::string& historyFileName, std::string_view fileName) {
    std::string name = historyFileName;
    // A name without the results ending is kept whole and only extended: "a.txt" with 进度.a gives
    // "a.txt进度.a".
    if (name.ends_with(settings::files::results)) {
        name.resize(name.size() - settings::files::results.size());
    }
    return name + std::string(fileName);
}

} // namespace

std::string auditHistoryName(const std::string& historyFileName) {
    return besideHistoryFile(historyFileName, settings::files::auditLog);
}

std::string progressHistoryName(const std::string& historyFileName) {
    return besideHistoryFile(historyFileName, settings::files::progress);
}

} // namespace event
