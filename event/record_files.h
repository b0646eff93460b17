#pragma once
// The draw records beside the program: 抽奖结果.txt (the results), 进度.a (the drawn entries),
// the drawn counts in section jindu of peizhi.a, and the audit log that explains them. Always
// written whole; whatever is saved together lands together (one commit), so a power cut never
// leaves them disagreeing.
#include "audit_log.h"
#include "core/stage.h"
#include "platform/file_commit.h"
#include "settings/settings_file.h"

#include <array>
#include <string>

namespace event {

class EventMirror;

inline constexpr std::string_view kHistoryDirectory = "历史抽奖记录";

struct ResumeData {
    std::array<int, 8> drawnCounts{};
    std::string results;
    std::string progress;
};

class RecordFiles : public core::DrawRecords {
  public:
    RecordFiles(std::string runDirectory, settings::SettingsFile& settings);

    void writeResults(const std::string& resultsText);
    // The number the next press will have.
    std::uint64_t nextPress() const { return audit_.pressCount() + 1; }
    core::OpenedPress openPress(const std::string& level, std::uint32_t stopMillisecond) override;
    void cancelPress() override;
    core::SaveResult writeForfeit(const std::string& resultsText, const std::string& typedText,
                                  const std::string& level) override;
    core::SaveResult writeCycle(const std::string& resultsText, const std::string& progressText,
                                const std::array<int, 8>& drawnCounts,
                                const core::DrawnBatch& batch) override;

    // Start-up, into the audit log: the SHA-256 of the candidate list's bytes as read and the
    // entries the pool took from them; then, on resume, what the saved progress took out of
    // the pool.
    // In notary mode the log then states the commitment of peizhi.a, once, before any batch
    // that uses it.
    void recordListLoaded(const std::string& listSha256, std::size_t entries);
    // The press that the run before this start left begun without its batch (0 for none), as
    // the list's load found the log.
    std::uint64_t interruptedPress() const { return interruptedPress_; }
    // 公证模式 begins: the notary's commitment kept in peizhi.a and recorded in the log, in one
    // commit.
    core::SaveResult recordNotaryCommitment(const std::string& commitment);
    void recordResume(const std::string& progress, std::size_t removed, std::size_t poolSize,
                      bool allowRepeats);
    const AuditLog& auditLog() const { return audit_; }

    // Leaving the program, in one commit: the progress and the counts saved (`keepProgress`)
    // or 进度.a deleted with the counts left as they are; a copy of 抽奖结果.txt under
    // 历史抽奖记录/`historyName` unless that is empty; the settings file enciphered. When the
    // commit fails nothing changed, and the program must not end.
    core::SaveResult saveAtExit(bool keepProgress, const std::string& progressText,
                                const std::array<int, 8>& drawnCounts,
                                const std::string& historyName);

    // Before a fresh start over saved records: 抽奖结果.txt as 历史抽奖记录/`historyName` and
    // 进度.a as 历史抽奖记录/progressHistoryName(`historyName`), in one commit. When it fails
    // nothing changed, and the result says why.
    core::SaveResult keepDatedCopy(const std::string& historyName) const;

    bool progressExists() const;
    ResumeData readResume() const;

    std::string resultsPath() const;
    std::string progressPath() const;

    // The run directory's mirror, brought up to date after each commit; null: none.
    void setMirror(EventMirror* mirror) { mirror_ = mirror; }
    EventMirror* mirror() const { return mirror_; }

  private:
    void writeAuditLog();
    // Publishes the commit whose audit log is `audit_`; when it fails, `audit_` goes back to
    // `before` and the result says why, opening with `what` (UTF-8).
    core::SaveResult publish(platform::FileCommit& commit, const AuditLog& before,
                             std::string_view what);

    std::string runDirectory_;
    settings::SettingsFile& settings_;
    // Grows in memory whatever happens to the files, and is written whole with each commit,
    // as the results text is.
    AuditLog audit_;
    std::uint64_t interruptedPress_ = 0;
    EventMirror* mirror_ = nullptr;
};

// "2020年3月8日19时5分7秒抽奖结果.txt" and its shorter forms when the time ends in zeros (UTF-8).
std::string historyFileName(int year, int month, int day, int hour, int minute, int second);
// The audit log's copy beside a dated results copy: "2020年3月8日19时5分7秒抽奖审计.jsonl".
std::string auditHistoryName(const std::string& historyFileName);

// The progress's copy beside a dated results copy: "2020年3月8日19时5分7秒进度.a".
std::string progressHistoryName(const std::string& historyFileName);

// The operator's message for a commit that failed with `error` (an errno value): what was not
// saved (UTF-8, e.g. "本次抽出的中奖者"), why, and what stays as it was. GBK.
std::string unsavedMessage(std::string_view what, int error);

} // namespace event
