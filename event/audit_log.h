#pragma once
// 抽奖审计.jsonl: the draw's audit log, so that anyone can check afterwards that the winners
// follow from the announced list and the recorded seeds. UTF-8, one JSON record per line,
// appended in the same commit as the records it explains. Every record starts with the
// SHA-256 of the line before it ("prev"; 64 zeros for the first), so that a line removed,
// edited or moved breaks the chain.
//
// Records ("type"): "list" (the candidate list loaded: its SHA-256 over the bytes as read,
// its entries), "resume" (the saved progress lines taken out of the pool), "press" (Stop: the
// press's number, level and Stop millisecond, and in notary mode the line of the notary's sheet
// it uses, committed before any seed exists), "batch" (the press's outcome: level, per-press
// count, repeats, seed and where it came from ("seedBy": "random", "hand" or "notary", with the
// notarised press's parts), the press's number, pool size, each winner with its pool position),
// "cancel" (a press called off before its batch), "forfeit" (the typed text and the level),
// "notary" (the notary's commitment), "exit" (whether the progress was kept) and "initialize"
// (closes the log). A press that has no batch and no cancel after it was interrupted.
//
// A line is read only when it is exactly the line the program writes for what it holds: the
// keys of its type in their order, each once, the writer's escapes and no spaces. Logs of
// earlier versions (batches without a press record before them, forfeits without a level,
// batches without a seed's origin) read as they were written.
//
// A batch's 校验码 is the first sixteen hexadecimal digits of its line's SHA-256 (64 bits, so
// that no one can write another batch with the same code); batches written before presses were
// recorded showed eight.
#include "core/drawn_batch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace event {

// One record as read back: its fields by name. Numbers and booleans keep their JSON text;
// strings are unescaped; the winners of a batch are in `winners`.
enum class FieldKind { Text, Number, Flag, Lines, Winners };

struct AuditRecord {
    std::string line; // the line as stored, without its line end
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<FieldKind> kinds;           // of each field, in the same order
    std::vector<core::DrawnWinner> winners; // entries in UTF-8
    std::vector<std::string> progress;      // a resume's progress lines, UTF-8
    std::optional<std::string> field(std::string_view name) const;
};

// The record of a line; nothing when the line is not exactly a record as the program writes it.
std::optional<AuditRecord> parseAuditRecord(std::string_view line);

// The line the program writes for `record`'s fields; empty when no record of its type has these
// keys in this order and of these kinds.
std::string auditLineOf(const AuditRecord& record);

// The lines of a saved progress text as a resume reads them: split at each CR LF, the last
// line needing none.
std::vector<std::string> progressLines(std::string_view progress);

// The grouping of a SHA-256 read aloud: the first 16 hexadecimal digits in groups of four.
std::string fingerprintOf(std::string_view sha256Hex);

// A batch's 校验码: the first sixteen hexadecimal digits of its hash, upper-case, as
// XXXX-XXXX-XXXX-XXXX.
std::string pressCodeOf(std::string_view sha256Hex);
// The eight-digit XXXX-XXXX that batches written before presses were recorded showed.
std::string earlierPressCodeOf(std::string_view sha256Hex);

class AuditLog {
  public:
    // The log as stored so far (empty for a new one).
    explicit AuditLog(std::string text = {});

    // Texts in the records are given in GBK, as the program holds them, and stored as UTF-8.
    void appendList(const std::string& sha256Hex, std::size_t entries, const std::string& time);
    // `progress` is the saved progress text (CR LF lines) that the resume took out of the pool.
    void appendResume(const std::string& progress, std::size_t removed, std::size_t poolSize,
                      bool allowRepeats, const std::string& time);
    // Stop: the next press begins. `notarised` gives it its line of the notary's sheet (the
    // press's own number: every press of a notarised event uses one line up).
    void appendPress(const std::string& level, std::uint32_t stopMillisecond, bool notarised,
                     const std::string& time);
    // The open press ends without a batch.
    void appendCancel(const std::string& time);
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
    // Presses begun so far (each press record, and each batch of an earlier version that had
    // none); the number of the press whose batch came last.
    std::uint64_t pressCount() const { return pressCount_; }
    std::uint64_t lastBatchPress() const { return lastBatchPress_; }
    // The press begun and not yet ended (0 for none): at a start, a press that was interrupted.
    std::uint64_t openPress() const { return openPress_; }
    // The commitment of the log's last notary record; empty before one.
    const std::string& commitment() const { return commitment_; }

  private:
    void append(std::string_view type, const std::string& time, const std::string& fields);

    std::string text_;
    std::string lastHash_;
    std::string listHash_;
    void follow(std::string_view type, std::string_view line);

    std::size_t batchCount_ = 0;
    std::string lastBatchHash_;
    std::uint64_t pressCount_ = 0;
    std::uint64_t lastBatchPress_ = 0;
    std::uint64_t openPress_ = 0;
    std::string commitment_;
};

// The latest press as the stage shows it: "第 N 批 · 校验码 XXXX-XXXX-XXXX-XXXX" (UTF-8); empty
// before the first batch of the log.
std::string latestPressLine(const AuditLog& log);
// The press that rolls now, before its outcome: "第 N 批" (UTF-8).
std::string rollingPressLine(std::uint64_t press);
// What the operator is told of a press that the last run left begun without its batch (UTF-8).
std::string interruptedPressText(std::uint64_t press);

} // namespace event
