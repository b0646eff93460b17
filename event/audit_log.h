#pragma once
// 抽奖审计.jsonl: the draw's audit log, so that anyone can check afterwards that the winners
// follow from the announced list and the recorded seeds. UTF-8, one JSON record per line,
// appended in the same commit as the records it explains. Every record starts with the
// SHA-256 of the line before it ("prev"; 64 zeros for the first), so that a line removed,
// edited or moved breaks the chain.
//
// Records ("type"): "list" (the candidate list loaded: its SHA-256 over the bytes as read,
// its entries), "resume" (the saved progress lines taken out of the pool), "batch" (one press:
// level, per-press count, repeats, seed and where it came from ("seedBy": "random", "hand" or
// "notary", with the notarised press's parts), pool size, each winner with its pool position),
// "forfeit" (the typed text and the level), "notary" (the notary's commitment), "exit"
// (whether the progress was kept) and "initialize" (closes the log).
//
// A batch's 校验码 is the first eight hexadecimal digits of its line's SHA-256: shown on stage
// after the press, so that a photo of the stage pins the log down.
#include "core/drawn_batch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace event {

// One record as read back: its fields by name. Numbers and booleans keep their JSON text;
// strings are unescaped; the winners of a batch are in `winners`.
struct AuditRecord {
    std::string line; // the line as stored, without its line end
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<core::DrawnWinner> winners; // entries in UTF-8
    std::vector<std::string> progress;      // a resume's progress lines, UTF-8
    std::optional<std::string> field(std::string_view name) const;
};

// The record of a line; nothing when the line is not such a record.
std::optional<AuditRecord> parseAuditRecord(std::string_view line);

// The lines of a saved progress text as a resume reads them: split at each CR LF, the last
// line needing none.
std::vector<std::string> progressLines(std::string_view progress);

// The grouping of a SHA-256 read aloud: the first 16 hexadecimal digits in groups of four.
std::string fingerprintOf(std::string_view sha256Hex);

// A record's 校验码: the first eight hexadecimal digits of its hash, upper-case, as XXXX-XXXX.
std::string pressCodeOf(std::string_view sha256Hex);

class AuditLog {
  public:
    // The log as stored so far (empty for a new one).
    explicit AuditLog(std::string text = {});

    // Texts in the records are given in GBK, as the program holds them, and stored as UTF-8.
    void appendList(const std::string& sha256Hex, std::size_t entries, const std::string& time);
    // `progress` is the saved progress text (CR LF lines) that the resume took out of the pool.
    void appendResume(const std::string& progress, std::size_t removed, std::size_t poolSize,
                      bool allowRepeats, const std::string& time);
    void appendBatch(const core::DrawnBatch& batch, const std::string& time);
    void appendForfeit(const std::string& typedText, const std::string& level,
                       const std::string& time);
    // The notary's commitment: the SHA-256 of their sheet of codes, 64 hexadecimal digits.
    void appendNotary(const std::string& commitment, const std::string& time);
    void appendExit(bool keepProgress, const std::string& time);
    void appendInitialize(const std::string& time);

    const std::string& text() const { return text_; }
    // The SHA-256 of the last line (64 zeros for an empty log): what the next record names.
    const std::string& lastHash() const { return lastHash_; }
    // The list record's SHA-256 of the run that appended last; empty before one.
    const std::string& listHash() const { return listHash_; }
    // The batch records in the log; the last one's hash gives the latest 校验码.
    std::size_t batchCount() const { return batchCount_; }
    const std::string& lastBatchHash() const { return lastBatchHash_; }
    // The commitment of the log's last notary record; empty before one.
    const std::string& commitment() const { return commitment_; }

  private:
    void append(std::string_view type, const std::string& time, const std::string& fields);

    std::string text_;
    std::string lastHash_;
    std::string listHash_;
    std::size_t batchCount_ = 0;
    std::string lastBatchHash_;
    std::string commitment_;
};

// The latest press as the stage shows it: "第 N 批 · 校验码 XXXX-XXXX" (UTF-8); empty before the
// first batch of the log.
std::string latestPressLine(const AuditLog& log);

} // namespace event
