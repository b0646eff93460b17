#include "audit_check.h"

#include "settings/file_names.h"

#include "audit_log.h"
#include "core/candidate_list_load.h"
#include "core/draw_random.h"
#include "core/number_text.h"
#include "core/rewindable_pool.h"
#include "notary.h"
#include "platform/crypto.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "record_files.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace event {
namespace {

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

// The first line (from 1) where two texts of CR LF lines differ.
std::size_t firstDifferingLine(std::string_view a, std::string_view b) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        if (a[i] == '\n') {
            ++line;
        }
    }
    return line;
}

std::string seedSourceName(const AuditRecord& record) {
    const auto by = record.field("seedBy");
    if (!by) {
        return "时钟"; // logs written before the seeds came from the random source
    }
    if (*by == "random") {
        return "系统随机";
    }
    if (*by == "hand") {
        return "手工给定";
    }
    if (*by == "notary") {
        return "公证";
    }
    return "来源不明";
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += (out.empty() ? "" : "、") + text;
    }
    return out;
}

struct BatchLine {
    std::uint64_t press = 0;
    std::string text;
    bool setAside = false;
    bool voided = false; // a press that ended without a batch
    std::string code;    // the 校验码 the stage showed after it
};

struct ListLine {
    std::string sha256;
    std::string loadedAt;
    std::string replacedAt;
};

class Replay {
  public:
    // The list is read, converted and loaded once; each list record that names it brings the
    // pool back to the whole list by undoing what was taken out since.
    Replay(const std::optional<std::string>& listBytes,
           std::optional<std::vector<std::string>> codes, std::string sheetSha256)
        : listExists_(listBytes.has_value()), codes_(std::move(codes)),
          sheetSha_(std::move(sheetSha256)) {
        if (listBytes) {
            core::LoadedList loaded = core::loadCandidateList(*listBytes);
            listSha_ = std::move(loaded.sha256);
            pool_ = core::RewindablePool(std::move(loaded.pool));
        }
    }

    // False, with the reason, at the first record that does not hold.
    bool apply(const AuditRecord& record, std::size_t line) {
        line_ = line;
        const std::string type = record.field("type").value_or("");
        if (type != "list" && !drawsNothing(type, record) && !replacedListHolds()) {
            return false;
        }
        // Appending records keep the files' texts following what the replay builds; any other
        // record fixes them first.
        if (type != "batch" && type != "forfeit" && type != "press" && type != "cancel") {
            settleFiles();
        }
        if (type != "resume" && type != "list" && startPending_) {
            settleFiles();
            // The run that began with the last list record was not resumed: it starts afresh
            // (a list record right after it means that run made no record at all).
            startPending_ = false;
            chainKnown_ = true;
            setAsideChain("重新启动时没有继续之前的进度");
            winners_.clear();
            results_ = std::string();
        }
        if (type == "list" || type == "exit" || type == "initialize") {
            voidOpenPress("中断：停止之后没有抽出结果（程序被中断或保存失败）");
        }
        if (type == "list") {
            return list(record);
        }
        if (type == "press") {
            return press(record);
        }
        if (type == "cancel") {
            return cancel(record);
        }
        if (type == "resume") {
            return resume(record);
        }
        if (type == "batch") {
            return batch(record);
        }
        if (type == "forfeit") {
            forfeit(record);
            return true;
        }
        if (type == "notary") {
            return notary(record);
        }
        if (type == "exit") {
            const bool kept = record.field("keepProgress") == "true";
            progressFile_.set(kept ? std::optional(progressText(winners_)) : std::nullopt);
            if (!kept) {
                setAsideChain("退出时选择了不保存进度");
            }
            return true;
        }
        if (type == "initialize") {
            resultsFile_.set(std::nullopt);
            progressFile_.set(std::nullopt);
            return true;
        }
        return fail("不认识的记录类型");
    }

    // The log's end: a press begun there has no outcome (yet).
    void end() {
        voidOpenPress("中断：停止之后记录就结束了（程序被中断、保存失败，或这一批仍在进行）");
    }

    // The record files say what the log says.
    bool filesAgree(const std::string& runDirectory) {
        settleFiles();
        if (!replacedListHolds()) {
            return false;
        }
        const auto agree = [&](const Expected& expected, std::string_view name) {
            if (!expected.known) {
                return true;
            }
            const auto stored = platform::readAsCommitted(runDirectory, name);
            const auto text = stored ? std::optional(platform::utf8(*stored)) : std::nullopt;
            if (text == expected.text) {
                return true;
            }
            if (!text) {
                reason_ = std::string(name) + " 不存在，审计记录说它应该有内容";
            } else if (!expected.text) {
                reason_ = std::string(name) + " 存在，审计记录说它应该已被删除";
            } else {
                reason_ = std::string(name) + " 第 " +
                          std::to_string(firstDifferingLine(*text, *expected.text)) +
                          " 行与审计记录不符";
            }
            return false;
        };
        return agree(resultsFile_, settings::files::results) &&
               agree(progressFile_, settings::files::progress);
    }

    const std::string& reason() const { return reason_; }
    const std::optional<std::string>& unverifiable() const { return unverifiable_; }
    const std::vector<BatchLine>& batches() const { return batches_; }
    const std::vector<ListLine>& lists() const { return lists_; }
    const std::vector<std::string>& notes() const { return notes_; }
    bool notarised() const { return !commitment_.empty(); }

  private:
    bool fail(const std::string& why) {
        reason_ =
            std::string(settings::files::auditLog) + " 第 " + std::to_string(line_) + " 行：" + why;
        return false;
    }

    // A list that 导入参与名单… replaced at once, before anything was drawn from it, is followed
    // by the imported list's record; any other record after a list that is not the file now
    // fails the check.
    bool replacedListHolds() {
        if (!unmatchedList_) {
            return true;
        }
        line_ = unmatchedList_->first;
        return fail(unmatchedList_->second);
    }

    // Preparing over several sittings: a list replaced later may be followed by exits and by
    // resumes of a progress without entries, none of which takes anything from it.
    bool drawsNothing(const std::string& type, const AuditRecord& record) const {
        return unmatchedList_ && (type == "exit" || (type == "resume" && record.progress.empty()));
    }

    // The batches of the current run's chain will never be resumed: they are named as 作废.
    void setAsideChain(const std::string& why) {
        if (chainBatches_.empty()) {
            return;
        }
        std::string numbers;
        for (const std::size_t index : chainBatches_) {
            batches_[index].setAside = true;
            numbers += (numbers.empty() ? "第 " : "、") + std::to_string(batches_[index].press);
        }
        notes_.push_back(numbers + " 批作废（" + why + "，抽奖审计.jsonl 第 " +
                         std::to_string(line_) + " 行），作废的中奖者：" +
                         joined(chainWinnerNames_));
        chainBatches_.clear();
        chainWinnerNames_.clear();
        levelWinners_.clear();
    }

    bool list(const AuditRecord& record) {
        if (!listExists_) {
            return fail("名单文件 " + std::string(settings::files::candidateList) + " 不存在");
        }
        const std::string sha = record.field("sha256").value_or("");
        if (!lists_.empty() && lists_.back().sha256 != sha && lists_.back().replacedAt.empty()) {
            lists_.back().replacedAt = record.field("time").value_or("");
        }
        if (lists_.empty() || lists_.back().sha256 != sha) {
            lists_.push_back({sha, record.field("time").value_or(""), {}});
        }
        unmatchedList_.reset();
        currentListSha_ = sha;
        if (sha != listSha_) {
            unmatchedList_.emplace(line_, "当时载入的名单（指纹 " + fingerprintOf(sha) +
                                              "）不是现在的 " +
                                              std::string(settings::files::candidateList) +
                                              "（指纹 " + fingerprintOf(listSha_) + "）");
            startPending_ = true;
            return true;
        }
        pool_.rewind();
        if (number(record, "entries") != pool_.count()) {
            return fail("名单有 " + std::to_string(pool_.count()) + " 条，记录写的是 " +
                        record.field("entries").value_or(""));
        }
        startPending_ = true;
        return true;
    }

    bool resume(const AuditRecord& record) {
        if (!startPending_) {
            return fail("继续抽奖的记录前面没有载入名单");
        }
        startPending_ = false;
        // Once the log has seen a run start afresh, it knows what the saved progress holds; a
        // log that begins with a resume takes the progress from before it as the record says,
        // and those winners cannot be checked.
        if (chainKnown_ && record.progress != winners_) {
            return fail("继续抽奖时读入的进度与审计记录中的抽取结果不符");
        }
        if (!chainKnown_ && !record.progress.empty()) {
            unverifiable_ = "审计记录开始之前已有 " + std::to_string(record.progress.size()) +
                            " 名中奖者（从 进度.a 继续），无法核对他们是如何抽出的";
            for (const std::string& entry : record.progress) {
                levelWinners_.emplace_back(std::string(), entry);
            }
        }
        // The resumed run goes on with the results as the file held them, when the log knows.
        results_ = chainKnown_ && resultsFile_.known ? std::optional(resultsFile_.text.value_or(""))
                                                     : std::nullopt;
        chainKnown_ = true;
        winners_ = record.progress;
        // Converted whole: CR LF is the same in both encodings and ends any sequence before it.
        const std::string progress = platform::gbk(progressText(winners_));
        if (unmatchedList_) {
            return true; // nothing resumed, from a list that was not kept
        }
        const std::size_t before = pool_.count();
        pool_.removeDrawn(progress, record.field("repeats") == "true");
        if (number(record, "removed") != before - pool_.count() ||
            number(record, "poolSize") != pool_.count()) {
            return fail("保存的进度从名单中去掉 " + std::to_string(before - pool_.count()) +
                        " 条、剩下 " + std::to_string(pool_.count()) + " 条，与记录不符");
        }
        return true;
    }

    // A line of the results text; the file then holds the run's text, when the log knows it.
    void addResult(const std::string& line) {
        if (results_) {
            *results_ += line;
            resultsFollow_ = true;
        }
    }

    // What the files hold once the texts that follow the replay stop growing: copied once,
    // not at every line, so that a long evening is read in time linear in its log.
    void settleFiles() {
        if (resultsFollow_ && results_) {
            resultsFile_.set(*results_);
        }
        if (progressFollows_) {
            progressFile_.set(progressText(winners_));
        }
        resultsFollow_ = false;
        progressFollows_ = false;
    }

    void forfeit(const AuditRecord& record) {
        const std::string text = record.field("text").value_or("");
        const auto level = record.field("level");
        addResult("（" + text + "---放弃领奖）\r\n");
        for (auto it = levelWinners_.begin(); it != levelWinners_.end(); ++it) {
            if (it->second == text && (!level || it->first.empty() || it->first == *level)) {
                levelWinners_.erase(it);
                return;
            }
        }
        notes_.push_back("放弃领奖的“" + text + "”" + (level ? "不是" + *level : "不是") +
                         "当前的中奖者，却空出了一个名额（抽奖审计.jsonl 第 " +
                         std::to_string(line_) + " 行）");
    }

    bool notary(const AuditRecord& record) {
        commitment_ = record.field("commitment").value_or("");
        if (!isCommitment(commitment_)) {
            return fail("公证承诺不是 64 位十六进制数");
        }
        notes_.push_back("公证承诺 " + commitment_ + "（抽奖审计.jsonl 第 " +
                         std::to_string(line_) + " 行）");
        if (codes_ && sheetSha_ != commitment_) {
            return fail("公证码表的 SHA-256（" + sheetSha_ + "）与公证承诺不符");
        }
        return true;
    }

    // Stop: the press begins, numbered after every press before it, before its seed exists.
    bool press(const AuditRecord& record) {
        pressRecordsSeen_ = true;
        voidOpenPress("中断：停止之后没有抽出结果（程序被中断或保存失败）");
        const auto pressNumber = number(record, "press");
        if (pressNumber != pressCount_ + 1) {
            return fail("抽取的次序不对：这应是第 " + std::to_string(pressCount_ + 1) +
                        " 次抽取，记录写的是第 " + record.field("press").value_or("?") + " 次");
        }
        const auto codeLine = number(record, "codeLine");
        if (notarised() != codeLine.has_value() || (codeLine && *codeLine != *pressNumber)) {
            return fail("第 " + std::to_string(*pressNumber) +
                        " 批的开始记录与公证模式不符（公证码表的行号应等于抽取的次序）");
        }
        pressCount_ = *pressNumber;
        open_ = OpenPress{*pressNumber, record.field("level").value_or(""),
                          number(record, "stopMs").value_or(0), line_};
        return true;
    }

    bool cancel(const AuditRecord& record) {
        if (!open_ || number(record, "press") != open_->number) {
            return fail("作废的抽取 " + record.field("press").value_or("?") + " 没有开始过");
        }
        voidOpenPress("取消：没有得到种子或公证员没有输入公证码");
        return true;
    }

    // The open press ends without a batch: its number is used up, and a reader sees why.
    void voidOpenPress(const std::string& why) {
        if (!open_) {
            return;
        }
        batches_.push_back({open_->number,
                            "第 " + std::to_string(open_->number) + " 批  " + open_->level +
                                "  【作废】" + why + "（抽奖审计.jsonl 第 " +
                                std::to_string(open_->line) + " 行开始）",
                            false,
                            true,
                            {}});
        open_.reset();
    }

    // The seed's origin holds: never typed in by hand; in notary mode, the notary's code.
    bool seedHolds(const AuditRecord& record, std::uint64_t press, std::uint64_t seed,
                   const std::string& name) {
        const auto by = record.field("seedBy");
        if (by == "hand") {
            return fail(name + "的种子是手工给定的（--seed），不是抽奖现场得出的");
        }
        if (notarised() && by != "notary") {
            return fail(name + "是在公证模式下抽取的，种子却不是由公证码得出的");
        }
        if (by != "notary") {
            return true;
        }
        const auto stop = number(record, "stopMs");
        const std::string code = record.field("code").value_or("");
        if (!stop || *stop > 0xffffffffu || !isNotaryCode(code)) {
            return fail(name + "的公证部分不完整");
        }
        const auto expected = static_cast<std::uint32_t>(
            notarySeed(currentListSha_, press, static_cast<std::uint32_t>(*stop), code));
        if (seed != expected) {
            return fail(name + "的种子不是由名单、次序、停止时刻和公证码得出的");
        }
        if (codes_ && (press > codes_->size() || (*codes_)[press - 1] != code)) {
            return fail(name + "的公证码 " + code + " 不是公证码表上的第 " + std::to_string(press) +
                        " 个");
        }
        return true;
    }

    // The press a batch ends: the one begun before it; a batch of an earlier version, written
    // before presses were recorded, is a press of its own.
    std::optional<std::uint64_t> pressOf(const AuditRecord& record, bool& earlierForm) {
        const auto named = number(record, "press");
        const std::string level = record.field("level").value_or("");
        earlierForm = !open_;
        if (open_) {
            const OpenPress begun = *open_;
            open_.reset();
            if (named != begun.number || level != begun.level ||
                (record.field("stopMs") && number(record, "stopMs") != begun.stopMs)) {
                fail("第 " + std::to_string(begun.number) +
                     " 批的结果与它停止时的开始记录（次序、奖项或停止时刻）不符");
                return std::nullopt;
            }
            return begun.number;
        }
        if (pressRecordsSeen_) {
            fail("这一批没有停止时的开始记录：每次抽取都应先记下它的次序和停止时刻");
            return std::nullopt;
        }
        ++pressCount_;
        if (named && *named != pressCount_) {
            fail("第 " + std::to_string(pressCount_) + " 批的次序写成了第 " +
                 std::to_string(*named) + " 批");
            return std::nullopt;
        }
        return pressCount_;
    }

    bool batch(const AuditRecord& record) {
        const std::string level = record.field("level").value_or("");
        const auto seed = number(record, "seed");
        bool earlierForm = false;
        const auto press = pressOf(record, earlierForm);
        if (!press) {
            return false;
        }
        batches_.push_back({*press, {}, false, false, {}});
        const std::string name = "第 " + std::to_string(*press) + " 批（" + level + "，种子 " +
                                 record.field("seed").value_or("?") + "）";
        if (!seed || *seed > 0xffffffffu) {
            return fail(name + "没有种子");
        }
        if (!seedHolds(record, *press, *seed, name)) {
            return false;
        }
        if (number(record, "poolSize") != pool_.count()) {
            return fail(name + "：抽取前名单剩 " + std::to_string(pool_.count()) +
                        " 条，记录写的是 " + record.field("poolSize").value_or(""));
        }
        const std::int64_t perDraw =
            core::readInteger(platform::gbk(record.field("perDraw").value_or("0")));
        if (static_cast<std::int64_t>(record.winners.size()) > std::max<std::int64_t>(perDraw, 0)) {
            return fail(name + "：一次抽取 " + std::to_string(perDraw) + " 名，记录却有 " +
                        std::to_string(record.winners.size()) + " 名");
        }
        const bool repeats = record.field("repeats") == "true";
        auto state = static_cast<std::int32_t>(static_cast<std::uint32_t>(*seed));
        std::vector<std::string> names;
        for (std::size_t i = 0; i < record.winners.size(); ++i) {
            const core::DrawnWinner& logged = record.winners[i];
            if (pool_.count() == 0) {
                return fail(name + "第 " + std::to_string(i + 1) + " 名抽自空的名单");
            }
            const auto index = static_cast<std::size_t>(
                core::randomBetween(state, 1, static_cast<int>(pool_.count())) - 1);
            const std::string entry = platform::utf8(pool_.at(index));
            if (index != logged.position || entry != logged.entry) {
                return fail(name + "第 " + std::to_string(i + 1) + " 名不符：种子抽出的是 " +
                            entry + "（位置 " + std::to_string(index) + "），记录写的是 " +
                            logged.entry + "（位置 " + std::to_string(logged.position) + "）");
            }
            if (!repeats) {
                pool_.removeAt(index);
            }
            winners_.push_back(entry);
            names.push_back(entry);
            levelWinners_.emplace_back(level, entry);
            chainWinnerNames_.push_back(entry);
            addResult(entry + "  ------  " + level + "\r\n");
        }
        progressFollows_ = true;
        chainBatches_.push_back(batches_.size() - 1);
        const std::string hash = platform::sha256Hex(record.line);
        batches_.back().code = earlierForm ? earlierPressCodeOf(hash) : pressCodeOf(hash);
        batches_.back().text = "第 " + std::to_string(*press) + " 批  " + level + "  " +
                               std::to_string(names.size()) + " 名：" + joined(names) + "  种子 " +
                               std::to_string(*seed) + "（" + seedSourceName(record) +
                               "）  校验码 " +
                               (earlierForm ? earlierPressCodeOf(hash) + "（旧版记录的 8 位校验码）"
                                            : pressCodeOf(hash));
        return true;
    }

    bool listExists_;
    std::string listSha_;
    std::optional<std::vector<std::string>> codes_;
    std::string sheetSha_;
    core::RewindablePool pool_;
    std::vector<std::string> winners_;   // UTF-8: what 进度.a holds in the chain of resumed runs
    std::optional<std::string> results_; // UTF-8: the current run's results text, when known
    Expected resultsFile_;
    Expected progressFile_;
    bool resultsFollow_ = false;   // 抽奖结果.txt holds results_ as it grows
    bool progressFollows_ = false; // 进度.a holds winners_ as they grow
    bool startPending_ = false;
    bool chainKnown_ = false; // a run began afresh within the log
    std::optional<std::pair<std::size_t, std::string>> unmatchedList_; // line, reason
    std::string currentListSha_;
    std::string commitment_;
    std::size_t line_ = 0;

    // Presses: how many began so far, whether the log records them (then every batch must
    // follow its own), and the one begun and not yet ended.
    struct OpenPress {
        std::uint64_t number = 0;
        std::string level;
        std::uint64_t stopMs = 0;
        std::size_t line = 0;
    };
    std::uint64_t pressCount_ = 0;
    bool pressRecordsSeen_ = false;
    std::optional<OpenPress> open_;

    std::vector<BatchLine> batches_;
    std::vector<ListLine> lists_;
    std::vector<std::string> notes_;
    std::optional<std::string> unverifiable_;
    std::string reason_;
    // The chain that a resume would carry on: its batches, its winners, and each winner's level
    // while they have not given up ("" for winners from before the log).
    std::vector<std::size_t> chainBatches_;
    std::vector<std::string> chainWinnerNames_;
    std::vector<std::pair<std::string, std::string>> levelWinners_;
};

void finish(AuditCheck& check, Verdict verdict, std::string reason, const std::string& passText) {
    check.verdict = verdict;
    check.passed = verdict == Verdict::Passed;
    check.reason = std::move(reason);
    const std::string word = verdict == Verdict::Passed   ? "通过"
                             : verdict == Verdict::Failed ? "不通过"
                                                          : "无法核对";
    check.lines.insert(check.lines.begin(), word + "：" + (check.passed ? passText : check.reason));
}

} // namespace

std::optional<SeenCode> parseSeenCode(std::string_view text) {
    SeenCode seen;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos ||
        std::from_chars(text.data(), text.data() + equals, seen.press).ptr !=
            text.data() + equals ||
        seen.press == 0) {
        return std::nullopt;
    }
    const std::string_view code = text.substr(equals + 1);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (i % 5 == 4) {
            if (c != '-') {
                return std::nullopt;
            }
            seen.code += c;
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            seen.code += c;
        } else if (c >= 'a' && c <= 'f') {
            seen.code += static_cast<char>(c - 'a' + 'A');
        } else {
            return std::nullopt;
        }
    }
    if (seen.code.size() != 9 && seen.code.size() != 19) {
        return std::nullopt;
    }
    return seen;
}

AuditCheck checkAuditLog(const std::string& runDirectory,
                         const std::optional<std::string>& notarySheet,
                         const std::vector<SeenCode>& seen) {
    AuditCheck check;
    const auto log = platform::readAsCommitted(runDirectory, settings::files::auditLog);
    if (!log || log->empty()) {
        finish(check, Verdict::Unverifiable,
               "文件夹 " + runDirectory + " 里没有审计记录（" +
                   std::string(settings::files::auditLog) + "），这里的抽奖无法核对",
               {});
        return check;
    }
    std::optional<std::vector<std::string>> codes;
    if (notarySheet) {
        codes = sheetCodes(*notarySheet);
        if (!codes) {
            finish(check, Verdict::Failed, "公证码表的格式不对：第一行之后每行应是 8 位数字", {});
            return check;
        }
    }
    Replay replay(platform::readAsCommitted(runDirectory, settings::files::candidateList),
                  std::move(codes),
                  notarySheet ? platform::sha256Hex(*notarySheet) : std::string());
    std::string prev(64, '0');
    std::size_t line = 0;
    std::string_view rest = *log;
    std::optional<std::string> failure;
    while (!rest.empty() && !failure) {
        ++line;
        const auto end = rest.find('\n');
        const std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
        const auto record = parseAuditRecord(text);
        if (!record || end == std::string_view::npos) {
            failure = std::string(settings::files::auditLog) + " 第 " + std::to_string(line) +
                      " 行不是本程序写出的完整记录（多余或重复的字段、其他写法都不算）";
        } else if (record->field("prev") != prev) {
            failure = std::string(settings::files::auditLog) + " 第 " + std::to_string(line) +
                      " 行：记录链在这里断开，前面的记录被删除、修改或调换过";
        } else if (line == 1 && record->field("type") != "list") {
            // Nothing to replay from: the pool of the draws recorded here is unknown.
            finish(check, Verdict::Unverifiable,
                   "审计记录不是从载入名单开始的，记录里的抽奖无法核对", {});
            return check;
        } else if (prev = platform::sha256Hex(text); !replay.apply(*record, line)) {
            failure = replay.reason();
        }
    }
    if (!failure) {
        replay.end();
    }
    if (!failure && !replay.filesAgree(runDirectory)) {
        failure = replay.reason();
    }
    if (!failure && notarySheet && !replay.notarised()) {
        failure = "给了公证码表，审计记录里却没有公证承诺";
    }
    // A code seen on stage must be its press's code, all of it: a forged batch that shares
    // the first digits of the photographed code still differs in the rest.
    for (const SeenCode& code : seen) {
        if (failure) {
            break;
        }
        const auto& batches = replay.batches();
        const auto batch = std::find_if(batches.begin(), batches.end(), [&](const BatchLine& b) {
            return b.press == code.press && !b.voided;
        });
        if (batch == batches.end()) {
            failure = "照片上的第 " + std::to_string(code.press) + " 批在审计记录里没有抽出结果";
        } else if (batch->code != code.code) {
            failure = "第 " + std::to_string(code.press) + " 批的校验码是 " + batch->code +
                      "，照片上的是 " + code.code + "：这个文件夹不是观众看到的那一个";
        }
    }

    for (const BatchLine& batch : replay.batches()) {
        if (!batch.text.empty()) {
            check.lines.push_back(batch.text + (batch.setAside ? "  【作废】" : ""));
        }
    }
    for (const ListLine& list : replay.lists()) {
        check.lines.push_back(
            "名单指纹 " + fingerprintOf(list.sha256) + "（" + list.loadedAt + " 载入" +
            (list.replacedAt.empty() ? "" : "，" + list.replacedAt + " 被替换") + "）");
    }
    for (const std::string& note : replay.notes()) {
        check.lines.push_back(note);
    }
    check.lines.push_back("记录链最后的哈希 " + prev);
    if (failure) {
        finish(check, Verdict::Failed, *failure, {});
    } else if (replay.unverifiable()) {
        finish(check, Verdict::Unverifiable, *replay.unverifiable(), {});
    } else {
        std::size_t drawn = 0, setAside = 0, voided = 0;
        for (const BatchLine& batch : replay.batches()) {
            drawn += batch.voided ? 0 : 1;
            setAside += batch.setAside ? 1 : 0;
            voided += batch.voided ? 1 : 0;
        }
        finish(check, Verdict::Passed, {},
               std::to_string(drawn) + " 批中奖者都能由记录的种子从名单重新抽出" +
                   (setAside > 0 ? "（其中 " + std::to_string(setAside) + " 批作废，见下）" : "") +
                   (voided > 0 ? "，另有 " + std::to_string(voided) + " 次抽取没有结果、作废，见下"
                               : "") +
                   "，" + std::to_string(line) + " 条记录的记录链完整，记录文件与审计记录一致");
    }
    return check;
}

} // namespace event
