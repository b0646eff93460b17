#include "audit_check.h"

#include "audit_log.h"
#include "core/candidate_pool.h"
#include "core/draw_random.h"
#include "core/number_text.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "record_files.h"

#include <charconv>
#include <optional>

namespace settings {
namespace {

constexpr std::string_view kListFile = "抽奖号码库.txt";

// What a record file must hold once the log has been replayed: unknown until a record says
// (a log can begin after files that it does not explain), absent, or this UTF-8 text.
struct Expected {
    bool known = false;
    std::optional<std::string> text;

    void set(std::optional<std::string> value) {
        known = true;
        text = std::move(value);
    }
};

std::optional<std::uint64_t> number(const AuditRecord& record, std::string_view name) {
    const auto text = record.field(name);
    std::uint64_t value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

std::string progressText(const std::vector<std::string>& winners) {
    std::string text;
    for (const std::string& winner : winners) {
        text += winner + "\r\n";
    }
    return text;
}

class Replay {
  public:
    Replay(AuditCheck& check, std::optional<std::string> listBytes)
        : check_(check), listBytes_(std::move(listBytes)),
          listSha_(listBytes_ ? platform::sha256Hex(*listBytes_) : std::string()) {}

    // False, with the reason as the last line, at the first record that does not hold.
    bool apply(const AuditRecord& record, std::size_t number) {
        number_ = number;
        const std::string type = record.field("type").value_or("");
        if (type != "list" && !drawsNothing(type, record) && !replacedListHolds()) {
            return false;
        }
        if (type != "resume" && type != "list" && startPending_) {
            // The run that began with the last list record was not resumed: it starts afresh
            // (a list record right after it means that run made no record at all).
            startPending_ = false;
            chainKnown_ = true;
            winners_.clear();
            results_ = std::string();
        }
        if (type == "list") {
            return list(record);
        }
        if (type == "resume") {
            return resume(record);
        }
        if (type == "batch") {
            return batch(record);
        }
        if (type == "forfeit") {
            addResult("（" + record.field("text").value_or("") + "---放弃领奖）\r\n");
            return true;
        }
        if (type == "exit") {
            progressFile_.set(record.field("keepProgress") == "true"
                                  ? std::optional(progressText(winners_))
                                  : std::nullopt);
            return true;
        }
        if (type == "initialize") {
            resultsFile_.set(std::nullopt);
            progressFile_.set(std::nullopt);
            return true;
        }
        return fail("an unknown kind of record");
    }

    // The record files say what the log says.
    bool filesAgree(const std::string& runDirectory) {
        if (!replacedListHolds()) {
            return false;
        }
        const auto agree = [&](const Expected& expected, std::string_view name) {
            if (!expected.known) {
                return true;
            }
            const auto stored = platform::readFile(platform::joinPath(runDirectory, name));
            const auto text = stored ? std::optional(platform::utf8(*stored)) : std::nullopt;
            if (text == expected.text) {
                return true;
            }
            check_.lines.push_back(std::string(name) + " does not say what the log says" +
                                   (text ? "" : " (the file is missing)"));
            return false;
        };
        return agree(resultsFile_, kResultsFile) && agree(progressFile_, kProgressFile);
    }

    std::size_t batches() const { return batches_; }

  private:
    bool fail(const std::string& why) {
        check_.lines.push_back("record " + std::to_string(number_) + ": " + why);
        return false;
    }

    // A list that 导入参与名单… replaced at once, before anything was drawn from it, is followed
    // by the imported list's record; any other record after a list that is not the file now
    // fails the check.
    bool replacedListHolds() {
        if (!unmatchedList_) {
            return true;
        }
        number_ = unmatchedList_->first;
        return fail(unmatchedList_->second);
    }

    // Preparing over several sittings: a list replaced later may be followed by exits and by
    // resumes of a progress without entries, none of which takes anything from it.
    bool drawsNothing(const std::string& type, const AuditRecord& record) const {
        return unmatchedList_ && (type == "exit" || (type == "resume" && record.progress.empty()));
    }

    bool list(const AuditRecord& record) {
        if (!listBytes_) {
            return fail("the candidate list " + std::string(kListFile) + " is missing");
        }
        unmatchedList_.reset();
        if (record.field("sha256") != listSha_) {
            unmatchedList_.emplace(number_, "the candidate list loaded then (sha256 " +
                                                record.field("sha256").value_or("") + ") is not " +
                                                std::string(kListFile) + " now (sha256 " +
                                                listSha_ + ")");
            startPending_ = true;
            return true;
        }
        pool_.loadPool(core::candidateListAsGbk(*listBytes_));
        if (number(record, "entries") != pool_.count()) {
            return fail("the list gives " + std::to_string(pool_.count()) +
                        " entries, the log says " + record.field("entries").value_or(""));
        }
        startPending_ = true;
        return true;
    }

    bool resume(const AuditRecord& record) {
        if (!startPending_) {
            return fail("a resume that follows no list loaded");
        }
        startPending_ = false;
        // Once the log has seen a run start afresh, it knows what the saved progress holds; a
        // log that begins with a resume takes the progress from before it as the record says.
        if (chainKnown_ && record.progress != winners_) {
            return fail("the progress resumed is not what the draws in the log left");
        }
        // The resumed run goes on with the results as the file held them, when the log knows.
        results_ = chainKnown_ && resultsFile_.known ? std::optional(resultsFile_.text.value_or(""))
                                                     : std::nullopt;
        chainKnown_ = true;
        winners_ = record.progress;
        std::string progress;
        for (const std::string& winner : winners_) {
            progress += platform::gbk(winner) + "\r\n";
        }
        if (unmatchedList_) {
            return true; // nothing resumed, from a list that was not kept
        }
        const std::size_t before = pool_.count();
        core::removeDrawn(pool_, progress, record.field("repeats") == "true");
        if (number(record, "removed") != before - pool_.count() ||
            number(record, "poolSize") != pool_.count()) {
            return fail("the saved progress takes " + std::to_string(before - pool_.count()) +
                        " entries out of the pool, leaving " + std::to_string(pool_.count()) +
                        "; the log says otherwise");
        }
        return true;
    }

    // A line of the results text; the file then holds the run's text, when the log knows it.
    void addResult(const std::string& line) {
        if (results_) {
            *results_ += line;
            resultsFile_.set(*results_);
        }
    }

    bool batch(const AuditRecord& record) {
        ++batches_;
        const std::string level = record.field("level").value_or("");
        const auto seed = number(record, "seed");
        const std::string name = "batch " + std::to_string(batches_) + " (" + level + ", seed " +
                                 record.field("seed").value_or("?") + ")";
        if (!seed || *seed > 0xffffffffu) {
            return fail(name + ": no seed");
        }
        if (number(record, "poolSize") != pool_.count()) {
            return fail(name + ": the pool held " + std::to_string(pool_.count()) +
                        " entries, the log says " + record.field("poolSize").value_or(""));
        }
        const std::int64_t perDraw =
            core::readInteger(platform::gbk(record.field("perDraw").value_or("0")));
        if (static_cast<std::int64_t>(record.winners.size()) > std::max<std::int64_t>(perDraw, 0)) {
            return fail(name + ": " + std::to_string(record.winners.size()) +
                        " winners for a press of " + std::to_string(perDraw));
        }
        const bool repeats = record.field("repeats") == "true";
        auto state = static_cast<std::int32_t>(static_cast<std::uint32_t>(*seed));
        for (std::size_t i = 0; i < record.winners.size(); ++i) {
            const core::DrawnWinner& logged = record.winners[i];
            if (pool_.count() == 0) {
                return fail(name + ": winner " + std::to_string(i + 1) + " from an empty pool");
            }
            const auto index = static_cast<std::size_t>(
                core::randomBetween(state, 1, static_cast<int>(pool_.count())) - 1);
            const std::string entry = platform::utf8(pool_.at(index));
            if (index != logged.position || entry != logged.entry) {
                return fail(name + ": winner " + std::to_string(i + 1) +
                            " differs: the seed gives " + entry + " at position " +
                            std::to_string(index) + ", the log says " + logged.entry +
                            " at position " + std::to_string(logged.position));
            }
            if (!repeats) {
                pool_.removeAt(index);
            }
            winners_.push_back(entry);
            addResult(entry + "  ------  " + level + "\r\n");
        }
        progressFile_.set(progressText(winners_));
        check_.lines.push_back(name + ", " + std::to_string(record.winners.size()) +
                               " winners: matches");
        return true;
    }

    AuditCheck& check_;
    std::optional<std::string> listBytes_;
    std::string listSha_;
    core::CandidatePool pool_;
    std::vector<std::string> winners_;   // UTF-8: what 进度.a holds in the chain of resumed runs
    std::optional<std::string> results_; // UTF-8: the current run's results text, when known
    Expected resultsFile_;
    Expected progressFile_;
    bool startPending_ = false;
    bool chainKnown_ = false; // a run began afresh within the log
    std::optional<std::pair<std::size_t, std::string>> unmatchedList_; // record number, reason
    std::size_t number_ = 0;
    std::size_t batches_ = 0;
};

} // namespace

AuditCheck checkAuditLog(const std::string& runDirectory) {
    AuditCheck check;
    const auto log = platform::readFile(platform::joinPath(runDirectory, kAuditFile));
    if (!log) {
        check.lines.push_back("no audit log (" + std::string(kAuditFile) + ") in " + runDirectory +
                              ": the draws here were made by a version that kept none, or none "
                              "were made; there is nothing to check");
        return check;
    }
    Replay replay(check, platform::readFile(platform::joinPath(runDirectory, kListFile)));
    std::string prev(64, '0');
    std::size_t number = 0;
    std::string_view rest = *log;
    while (!rest.empty()) {
        ++number;
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
        const auto record = parseAuditRecord(line);
        if (!record || end == std::string_view::npos) {
            check.lines.push_back("record " + std::to_string(number) +
                                  ": not a whole record of the audit log");
            return check;
        }
        if (record->field("prev") != prev) {
            check.lines.push_back("record " + std::to_string(number) +
                                  ": the chain of hashes breaks here: a record before it was "
                                  "removed, changed or moved");
            return check;
        }
        prev = platform::sha256Hex(line);
        if (!replay.apply(*record, number)) {
            return check;
        }
    }
    if (!replay.filesAgree(runDirectory)) {
        return check;
    }
    check.passed = true;
    check.lines.push_back("everything matches: " + std::to_string(replay.batches()) +
                          " batches drawn again from their seeds, the chain of " +
                          std::to_string(number) + " records holds, last hash " + prev);
    return check;
}

} // namespace settings
