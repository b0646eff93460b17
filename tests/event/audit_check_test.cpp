// Whole events replayed by the audit log's check, and the tampering it must catch.
#include "core/draw_cycle.h"
#include "core/forfeit.h"
#include "core/headless_stage.h"
#include "event/audit_check.h"
#include "event/audit_log.h"
#include "event/record_files.h"
#include "platform/crypto.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "settings/draw_settings.h"
#include "tests/core/fakes.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

namespace {

using coretest::G;
using testing_support::TempDir;

// One start of the program on a run directory, as the stage does it: the list loaded, the
// progress resumed when asked, then draws, forfeits and an exit.
class ProgramStart {
  public:
    ProgramStart(const std::string& dir, bool resume)
        : dir_(dir), file_(dir + "/peizhi.a"), records_(dir, file_) {
        platform::finishInterruptedCommit(dir);
        file_.probeAndDecipher();
        settings::loadDrawSettings(file_, session_);
        const std::string bytes = platform::readFile(dir + "/抽奖号码库.txt").value();
        session_.pool.loadPool(core::candidateListAsGbk(bytes));
        records_.recordListLoaded(platform::sha256Hex(bytes), session_.pool.count());
        if (resume && records_.progressExists()) {
            event::ResumeData saved = records_.readResume();
            session_.results = std::move(saved.results);
            core::loadResume(session_, saved.drawnCounts, std::move(saved.progress));
            const std::size_t before = session_.pool.count();
            core::removeDrawn(session_.pool, session_.progressAtStart,
                              session_.options.allowRepeats);
            records_.recordResume(session_.progressAtStart, before - session_.pool.count(),
                                  session_.pool.count(), session_.options.allowRepeats);
        }
    }

    // One press of Start and Stop on the level, the generator seeded with `seed`.
    void draw(const std::string& level, std::uint32_t seed) {
        session_.levelBoxText = G(level);
        ASSERT_FALSE(core::selectLevel(session_, session_.levelBoxText).refused) << level;
        clock_.ms = seed;
        core::DrawCycle cycle(session_, stage_, prompt_, records_, audio_, dir_, seeds_, clock_);
        cycle.start();
        ASSERT_EQ(cycle.state(), core::CycleState::Rolling) << level;
        cycle.stop();
        cycle.frameDue();
        if (cycle.state() == core::CycleState::Celebrating) {
            cycle.fireworksDue();
        }
    }

    // Stop on the level with no seed to be had: the press is called off.
    void drawWithoutSeed(const std::string& level) {
        seeds_.unavailable = true;
        draw(level, 1);
        seeds_.unavailable = false;
    }

    // Stop on the level, and the program killed before the seed was taken.
    void killedAfterStop(const std::string& level) {
        ASSERT_TRUE(records_.openPress(G(level), 4321).result.saved);
    }

    std::uint64_t interruptedPress() const { return records_.interruptedPress(); }

    // The first winner of the last draw gives up.
    void forfeitFirstOfLastDraw() {
        const std::string results = session_.results;
        const std::string last = results.substr(results.rfind("\r\n", results.size() - 3) + 2);
        prompt_.textAnswers.push_back(last.substr(0, last.find("  ------  ")));
        core::forfeit(session_, stage_, prompt_, records_);
    }

    // A forfeit of this text (UTF-8), confirmed when it names no winner of the level.
    void forfeit(const std::string& level, const std::string& text) {
        session_.levelBoxText = G(level);
        core::selectLevel(session_, session_.levelBoxText);
        prompt_.textAnswers.push_back(G(text));
        prompt_.answers.push_back(core::Answer::Yes);
        core::forfeit(session_, stage_, prompt_, records_);
    }

    void exit(bool keepProgress) {
        records_.saveAtExit(keepProgress, core::progressLog(session_), core::drawnCounts(session_),
                            "h.txt");
    }

  private:
    std::string dir_;
    settings::SettingsFile file_;
    event::RecordFiles records_;
    core::DrawSession session_;
    core::HeadlessStage stage_;
    coretest::Journal journal_;
    coretest::FakePrompt prompt_{journal_};
    coretest::FakeAudio audio_{journal_};
    coretest::FakeClock clock_;
    coretest::FakeSeeds seeds_{clock_};
};

class AuditCheckTest : public ::testing::Test {
  protected:
    void setUp(const std::string& list, const std::string& extraSettings = {}) {
        ASSERT_TRUE(platform::writeFile(dir.file("抽奖号码库.txt"), G(list)));
        ASSERT_TRUE(platform::writeFile(
            dir.file("peizhi.a"),
            G("[zbt]\r\n界面大小=全屏\r\n特等奖=特等奖\r\n一等奖=一等奖\r\n二等奖=\r\n"
              "特等奖人数=2\r\n一等奖人数=6\r\n特等奖一次抽取人数=1\r\n一等奖一次抽取人数=3\r\n"
              "禁用特效=真\r\n" +
              extraSettings)));
    }

    event::AuditCheck check() { return event::checkAuditLog(dir.path()); }

    std::string logText() { return platform::readFile(dir.file("抽奖审计.jsonl")).value(); }

    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        std::string text = logText();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    void writeLog(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        ASSERT_TRUE(platform::writeFile(dir.file("抽奖审计.jsonl"), text));
    }

    // A whole event: two levels, a forfeit and its redraw, an exit with Yes and a resume, a
    // resume after a kill, an exit with No and a fresh start.
    void playEvent() {
        {
            ProgramStart run(dir.path(), false);
            run.draw("一等奖", 1111);
            run.draw("特等奖", 2222);
            run.forfeitFirstOfLastDraw();
            run.draw("特等奖", 3333);
            run.exit(true);
        }
        {
            ProgramStart run(dir.path(), true);
            run.draw("一等奖", 4444);
            // Killed here: no exit.
        }
        {
            ProgramStart run(dir.path(), true);
            run.exit(false);
        }
        {
            ProgramStart run(dir.path(), true); // nothing to resume after No
            run.draw("一等奖", 5555);
        }
    }

    TempDir dir;
};

// Log lines whose chain of hashes is mended after an edit, so that only the edit is wrong.
std::vector<std::string> rechained(std::vector<std::string> lines) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
        lines[i].replace(9, 64, platform::sha256Hex(lines[i - 1]));
    }
    return lines;
}

std::string lastLine(const event::AuditCheck& check) {
    return check.lines.empty() ? std::string() : check.lines.back();
}

TEST_F(AuditCheckTest, AWholeEventReplaysWithRepeatsOffOnAndMasking) {
    const struct {
        const char* name;
        std::string settings;
    } cases[] = {
        {"repeats off", ""},
        {"repeats on", "是否允许重复=真\r\n"},
        {"masking on", "屏蔽启用=真\r\n屏蔽左=1\r\n屏蔽右=2\r\n屏蔽字符=*\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        std::string list;
        for (int i = 1; i <= 30; ++i) {
            list += "参与者" + std::to_string(i) + "\r\n";
        }
        setUp(list, c.settings);
        playEvent();
        const event::AuditCheck result = check();
        EXPECT_TRUE(result.passed) << lastLine(result);
        EXPECT_EQ(std::count_if(result.lines.begin(), result.lines.end(),
                                [](const std::string& line) {
                                    return line.starts_with("第 ") &&
                                           line.find("（系统随机）  校验码 ") != std::string::npos;
                                }),
                  5);
        EXPECT_TRUE(result.lines[0].starts_with("通过：5 批中奖者")) << result.lines[0];
        // Winners are logged in full, never masked.
        EXPECT_EQ(logText().find('*'), std::string::npos);
    }
}

// Duplicate entries: after a resume the pool is rebuilt in another order, which the replay
// must follow exactly.
TEST_F(AuditCheckTest, AListWithDuplicatesReplaysAcrossResumes) {
    setUp("甲\r\n乙\r\n甲\r\n丙\r\n乙\r\n甲\r\n丁\r\n戊\r\n甲\r\n己\r\n");
    for (int start = 0; start < 3; ++start) {
        ProgramStart run(dir.path(), true);
        run.draw(start == 0 ? "特等奖" : "一等奖", 100u + static_cast<unsigned>(start));
        run.exit(true);
    }
    const event::AuditCheck result = check();
    EXPECT_TRUE(result.passed) << lastLine(result);
}

// An evening of seven starts, each loading the list again: resumes after exits with Yes and
// after a kill, an exit with No and a fresh start, on a list whose entries appear two to five
// times. The replay brings its pool back to the whole list at every start and takes each
// resume's progress out; every winner and position must come out as drawn, with repeats off
// and on, and a position edited in the last start's batch is caught there.
TEST_F(AuditCheckTest, ManyStartsReplayOnTheListBroughtBackEachTime) {
    for (const bool repeats : {false, true}) {
        SCOPED_TRACE(repeats);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        setUp(
            "甲\r\n乙\r\n甲\r\n丙\r\n乙\r\n甲\r\n丁\r\n戊\r\n甲\r\n己\r\n丙\r\n甲\r\n辛\r\n戊\r\n",
            repeats ? "是否允许重复=真\r\n" : "");
        const struct {
            std::vector<std::pair<std::string, std::uint32_t>> draws;
            std::optional<bool> exitKeeping; // none: killed
        } starts[] = {
            {{{"一等奖", 11}}, true},
            {{{"特等奖", 21}}, std::nullopt},
            {{{"一等奖", 31}, {"特等奖", 32}}, true},
            {{}, false},
            {{{"一等奖", 51}}, true},
            {{{"一等奖", 61}}, std::nullopt},
            {{{"特等奖", 71}}, true},
        };
        for (const auto& start : starts) {
            ProgramStart run(dir.path(), true);
            for (const auto& [level, seed] : start.draws) {
                run.draw(level, seed);
            }
            if (start.exitKeeping) {
                run.exit(*start.exitKeeping);
            }
        }
        const std::vector<std::string> lines = logLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("\"type\":\"list\"") != std::string::npos;
                                }),
                  7);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("\"type\":\"resume\"") != std::string::npos;
                                }),
                  5);
        const event::AuditCheck result = check();
        EXPECT_TRUE(result.passed) << lastLine(result);
        EXPECT_TRUE(result.lines[0].starts_with("通过：7 批中奖者")) << result.lines[0];

        auto edited = lines;
        std::size_t last = edited.size();
        while (edited[--last].find("\"type\":\"batch\"") == std::string::npos) {
        }
        const std::size_t at = edited[last].find("\"position\":") + 11;
        const std::size_t digits = edited[last].find_first_not_of("0123456789", at) - at;
        edited[last].replace(at, digits,
                             std::to_string(std::stoul(edited[last].substr(at, digits)) + 1));
        writeLog(edited);
        const event::AuditCheck tampered = check();
        EXPECT_EQ(tampered.verdict, event::Verdict::Failed);
        EXPECT_TRUE(tampered.reason.starts_with("抽奖审计.jsonl 第 " + std::to_string(last + 1) +
                                                " 行：第 7 批（特等奖，种子 71）第 1 名不符"))
            << tampered.reason;
    }
}

// 导入参与名单… replaces the list before the first draw: the replaced list's record is
// followed at once by the imported list's, which the draws follow. A list that does not match
// the file now and is followed by anything else still fails the check at its record.
TEST_F(AuditCheckTest, AListReplacedBeforeAnyDrawIsFollowedByTheImportedOne) {
    const std::string replaced = G("旧甲\r\n旧乙\r\n");
    const auto replacedLoad = [&] {
        settings::SettingsFile file(dir.file("peizhi.a"));
        event::RecordFiles records(dir.path(), file);
        records.recordListLoaded(platform::sha256Hex(replaced), 2);
    };
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n");
    replacedLoad();
    {
        ProgramStart run(dir.path(), false); // the imported list, loaded again
        run.draw("一等奖", 77);
    }
    event::AuditCheck result = check();
    EXPECT_TRUE(result.passed) << lastLine(result);

    struct Case {
        const char* what;
        std::function<void()> after; // what follows the replaced list's record
    };
    const std::vector<Case> cases = {
        {"an exit",
         [&] {
             settings::SettingsFile file(dir.file("peizhi.a"));
             event::RecordFiles records(dir.path(), file);
             records.recordListLoaded(platform::sha256Hex(replaced), 2);
             records.saveAtExit(false, "", {}, "");
         }},
        {"nothing", [&] { replacedLoad(); }},
    };
    for (const Case& c : cases) {
        platform::removeFile(dir.file("抽奖审计.jsonl"));
        c.after();
        result = check();
        EXPECT_FALSE(result.passed) << c.what;
        EXPECT_EQ(result.verdict, event::Verdict::Failed) << c.what;
        EXPECT_TRUE(result.reason.starts_with("抽奖审计.jsonl 第 1 行：当时载入的名单"))
            << c.what << ": " << result.reason;
    }
}

// Preparing over two sittings: the sample list loaded, an exit with Yes before any draw, a
// start that resumes the empty progress, then the import and the draw from the imported list.
// A resume that brings back entries of the replaced list still fails.
TEST_F(AuditCheckTest, AListReplacedAfterAnExitBeforeAnyDrawIsFollowedByTheImportedOne) {
    const std::string sample = G("旧甲\r\n旧乙\r\n");
    const auto sampleRun = [&](bool resume, std::vector<std::string> progress) {
        settings::SettingsFile file(dir.file("peizhi.a"));
        file.probeAndDecipher();
        event::RecordFiles records(dir.path(), file);
        records.recordListLoaded(platform::sha256Hex(sample), 2);
        if (resume) {
            std::string text;
            for (const std::string& entry : progress) {
                text += G(entry) + "\r\n";
            }
            records.recordResume(text, progress.size(), 2 - progress.size(), false);
        }
        records.saveAtExit(true, "", {}, "");
    };
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n");
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed);
        platform::removeFile(dir.file("抽奖审计.jsonl"));
        platform::removeFile(dir.file("进度.a"));
        platform::removeFile(dir.file("抽奖结果.txt"));
        sampleRun(false, {});
        sampleRun(resumed, {});
        {
            ProgramStart run(dir.path(), true); // the imported list, its empty progress resumed
            run.draw("一等奖", 77);
            run.exit(true);
        }
        const event::AuditCheck result = check();
        EXPECT_TRUE(result.passed) << lastLine(result);
    }

    platform::removeFile(dir.file("抽奖审计.jsonl"));
    sampleRun(false, {});
    sampleRun(true, {"旧甲"});
    const event::AuditCheck result = check();
    EXPECT_EQ(result.verdict, event::Verdict::Failed);
    EXPECT_TRUE(result.reason.starts_with("抽奖审计.jsonl 第 3 行：当时载入的名单"))
        << result.reason;
}

TEST_F(AuditCheckTest, TamperingIsCaughtAtTheRecordWhereItHappened) {
    std::string list;
    for (int i = 1; i <= 30; ++i) {
        list += "P" + std::to_string(100 + i) + "\r\n";
    }
    setUp(list);
    playEvent();
    ASSERT_TRUE(check().passed) << lastLine(check());
    const std::vector<std::string> original = logLines();
    const std::string results = platform::readFile(dir.file("抽奖结果.txt")).value();
    const std::string listBytes = platform::readFile(dir.file("抽奖号码库.txt")).value();
    // The first batch is record 3, after the list and its press; its first winner's name, and
    // its seed.
    ASSERT_NE(original[2].find("\"seed\":1111"), std::string::npos) << original[2];
    const auto firstEntry = [&] {
        const std::string& line = original[2];
        const std::size_t at = line.find("\"entry\":\"") + 9;
        return line.substr(at, line.find('"', at) - at);
    }();

    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        const char* name;
        std::function<void()> tamper;
        std::string expected; // the start of the finding
    } cases[] = {
        {"a winner's name edited",
         [&] {
             auto lines = original;
             lines[2] = replace(lines[2], firstEntry, "P999");
             writeLog(lines);
         },
         "抽奖审计.jsonl 第 3 行：第 1 批（一等奖，种子 1111）第 1 名不符"},
        {"a seed changed",
         [&] {
             auto lines = original;
             lines[2] = replace(lines[2], "\"seed\":1111", "\"seed\":1112");
             writeLog(lines);
         },
         "抽奖审计.jsonl 第 3 行：第 1 批（一等奖，种子 1112）第 "},
        {"a line removed",
         [&] {
             auto lines = original;
             lines.erase(lines.begin() + 2);
             writeLog(lines);
         },
         "抽奖审计.jsonl 第 3 行：记录链在这里断开"},
        {"two lines swapped",
         [&] {
             auto lines = original;
             std::swap(lines[3], lines[4]);
             writeLog(lines);
         },
         "抽奖审计.jsonl 第 4 行：记录链在这里断开"},
        {"the results file edited",
         [&] {
             ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), results + G("某人\r\n")));
         },
         "抽奖结果.txt 第 "},
        {"the progress file deleted",
         [&] { ASSERT_TRUE(platform::removeFile(dir.file("进度.a"))); }, "进度.a 不存在"},
        {"the candidate list changed by one byte",
         [&] {
             std::string changed = listBytes;
             changed[1] = '2';
             ASSERT_TRUE(platform::writeFile(dir.file("抽奖号码库.txt"), changed));
         },
         "抽奖审计.jsonl 第 1 行：当时载入的名单"},
    };
    const std::string progress = platform::readFile(dir.file("进度.a")).value();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.tamper();
        const event::AuditCheck result = check();
        EXPECT_EQ(result.verdict, event::Verdict::Failed);
        EXPECT_TRUE(result.reason.starts_with(c.expected)) << result.reason;
        EXPECT_EQ(result.lines[0], "不通过：" + result.reason);
        writeLog(original);
        ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), results));
        ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), progress));
        ASSERT_TRUE(platform::writeFile(dir.file("抽奖号码库.txt"), listBytes));
        ASSERT_TRUE(check().passed) << c.name << ": " << lastLine(check());
    }
}

// A run directory whose progress was saved before it had a log (or whose log was deleted): the
// winners from before it cannot be checked, and the verdict says so; everything after it is
// still checked, and a fault there fails the check.
TEST_F(AuditCheckTest, ALogThatBeginsWithAResumeChecksWhatFollows) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n");
    ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), G("乙\r\n")));
    ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), G("乙  ------  一等奖\r\n")));
    {
        ProgramStart run(dir.path(), true);
        run.draw("一等奖", 7);
        run.exit(true);
    }
    {
        ProgramStart run(dir.path(), true);
        run.draw("特等奖", 8);
    }
    const event::AuditCheck result = check();
    EXPECT_EQ(result.verdict, event::Verdict::Unverifiable) << result.reason;
    EXPECT_EQ(result.reason,
              "审计记录开始之前已有 1 名中奖者（从 进度.a 继续），无法核对他们是如何抽出的");
    // The second resume must take out exactly what the draws left.
    auto lines = logLines();
    const std::size_t resume = 7; // list, resume, press, batch, exit, list, resume
    ASSERT_NE(lines[resume - 1].find("\"type\":\"resume\""), std::string::npos);
    lines[resume - 1].replace(lines[resume - 1].find("\"乙\""), 5, "\"丙\"");
    writeLog(lines);
    EXPECT_EQ(check().reason,
              "抽奖审计.jsonl 第 7 行：继续抽奖时读入的进度与审计记录中的抽取结果不符");
}

// What a reader must see is named while the check still passes: the batches a fresh start set
// aside (their winners marked 作废) and a forfeit that freed a place for someone who never won
// it. A forfeit of a real winner is not named.
TEST_F(AuditCheckTest, SetAsideBatchesAndForfeitsOfNonWinnersAreNamedWhilePassing) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n庚\r\n辛\r\n");
    {
        ProgramStart run(dir.path(), false);
        run.draw("一等奖", 5);
        run.exit(true);
    }
    {
        ProgramStart run(dir.path(), false); // 否 to the resume question: a fresh start
        run.draw("一等奖", 6);
        run.forfeitFirstOfLastDraw();
        run.forfeit("一等奖", "某某某");
    }
    const event::AuditCheck result = check();
    EXPECT_EQ(result.verdict, event::Verdict::Passed) << result.reason;
    const auto has = [&](const std::string& start, const std::string& part) {
        return std::any_of(result.lines.begin(), result.lines.end(), [&](const std::string& l) {
            return l.starts_with(start) && l.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("第 1 批  一等奖", "【作废】"));
    EXPECT_FALSE(has("第 2 批  一等奖", "【作废】"));
    EXPECT_TRUE(has("第 1 批作废（重新启动时没有继续之前的进度", "作废的中奖者："));
    EXPECT_TRUE(has("放弃领奖的“某某某”不是一等奖当前的中奖者", "抽奖审计.jsonl 第 "));
    EXPECT_EQ(std::count_if(result.lines.begin(), result.lines.end(),
                            [](const std::string& l) { return l.starts_with("放弃领奖的"); }),
              1);
    EXPECT_TRUE(has("名单指纹 ", "载入"));
}

// A commit note left by a power cut after a press's note was written and before its files moved
// is read as the next start will apply it: the check follows the press, passes, and changes
// nothing.
TEST_F(AuditCheckTest, APendingCommitNoteIsReadAsTheNextStartAppliesIt) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n");
    const std::vector<std::string> files = {"抽奖结果.txt", "进度.a", "peizhi.a", "抽奖审计.jsonl"};
    std::vector<std::string> before;
    {
        ProgramStart run(dir.path(), false);
        run.draw("一等奖", 5);
        for (const std::string& name : files) {
            before.push_back(platform::readFile(dir.file(name)).value());
        }
        run.draw("一等奖", 6);
    }
    std::string note = "quorvane-commit 1\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string staged = "." + files[i] + "." + std::to_string(i) + ".staged";
        ASSERT_TRUE(
            platform::writeFile(dir.file(staged), platform::readFile(dir.file(files[i])).value()));
        ASSERT_TRUE(platform::writeFile(dir.file(files[i]), before[i]));
        note += "move\t" + staged + "\t" + files[i] + "\n";
    }
    ASSERT_TRUE(platform::writeFile(dir.file(".quorvane-commit"), note + "end\n"));

    const event::AuditCheck pending = check();
    EXPECT_TRUE(pending.passed) << pending.reason;
    EXPECT_TRUE(std::any_of(pending.lines.begin(), pending.lines.end(),
                            [](const std::string& l) { return l.starts_with("第 2 批"); }));
    EXPECT_TRUE(platform::fileExists(dir.file(".quorvane-commit")));
    EXPECT_EQ(platform::readFile(dir.file("抽奖审计.jsonl")), before[3]);
}

// Every Stop is counted before its outcome is known: a press called off or killed keeps its
// number, the next press has the next one, and the check names each such press 作废 with why
// while the batches pass. The next start knows which press was interrupted.
TEST_F(AuditCheckTest, PressesWithoutABatchUseTheirNumberUpAndAreNamed) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n庚\r\n辛\r\n");
    {
        ProgramStart run(dir.path(), false);
        EXPECT_EQ(run.interruptedPress(), 0u);
        run.draw("一等奖", 5);
        run.drawWithoutSeed("一等奖");
        run.draw("一等奖", 6);
        run.killedAfterStop("特等奖");
    }
    {
        ProgramStart run(dir.path(), true);
        EXPECT_EQ(run.interruptedPress(), 4u);
        run.draw("特等奖", 7);
    }
    const event::AuditCheck result = check();
    ASSERT_TRUE(result.passed) << result.reason;
    EXPECT_TRUE(result.lines[0].starts_with("通过：3 批中奖者")) << result.lines[0];
    EXPECT_NE(result.lines[0].find("另有 2 次抽取没有结果、作废"), std::string::npos);
    const auto lineOf = [&](const std::string& start) {
        const auto it = std::find_if(result.lines.begin(), result.lines.end(),
                                     [&](const std::string& l) { return l.starts_with(start); });
        return it == result.lines.end() ? std::string() : *it;
    };
    EXPECT_NE(lineOf("第 2 批  一等奖  【作废】取消").find("抽奖审计.jsonl 第 4 行开始"),
              std::string::npos);
    EXPECT_NE(lineOf("第 4 批  特等奖  【作废】中断").find("第 8 行开始"), std::string::npos);
    // The batches carry their press's number and a 64-bit code.
    const std::string fifth = lineOf("第 5 批  特等奖  1 名：");
    ASSERT_FALSE(fifth.empty());
    const std::regex code("校验码 [0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$");
    EXPECT_TRUE(std::regex_search(fifth, code)) << fifth;
    EXPECT_TRUE(std::regex_search(lineOf("第 3 批  一等奖  3 名："), code));

    // Drawing press 2 again after it was called off, under its old number, does not hold:
    // list, press 1, batch 1, press 2, its cancel, then press 3's batch renumbered 2, the chain
    // mended so that only the numbering is wrong.
    const std::vector<std::string> lines = logLines();
    ASSERT_NE(lines[4].find("\"type\":\"cancel\""), std::string::npos) << lines[4];
    std::vector<std::string> forged(lines.begin(), lines.begin() + 5);
    forged.push_back(lines[6]);
    forged.back().replace(forged.back().find("\"press\":3"), 9, "\"press\":2");
    writeLog(rechained(forged));
    const event::AuditCheck reused = check();
    EXPECT_EQ(reused.verdict, event::Verdict::Failed);
    EXPECT_TRUE(reused.reason.starts_with("抽奖审计.jsonl 第 6 行：这一批没有停止时的开始记录"))
        << reused.reason;
}

// A log line counts only as the program writes it: a forger who adds a field to steer the
// line's hash, repeats a key so that a reader takes the first, or writes the same values
// another way gets 不通过 at that line.
TEST_F(AuditCheckTest, ALastPressRewrittenAnotherWayIsRefused) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n");
    {
        ProgramStart run(dir.path(), false);
        run.draw("一等奖", 5);
        run.draw("一等奖", 6);
    }
    ASSERT_TRUE(check().passed);
    const std::vector<std::string> original = logLines();
    const std::string last = original.back();
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string line = last;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    const std::string seedField =
        last.substr(last.find(",\"seed\":"), last.find(",\"seedBy\"") - last.find(",\"seed\":"));
    const std::string forgeries[] = {
        edited(",\"winners\"", ",\"nonce\":123456,\"winners\""),
        edited(",\"seed\":", ",\"seed\":1" + seedField + ",\"seed\":"),
        edited("\"level\":\"", "\"level\": \""),
        edited("\"type\":\"batch\"", "\"type\":\"b\\u0061tch\""),
        edited(",\"poolSize\":", ",\"poolSize\":0"),
    };
    for (const std::string& forged : forgeries) {
        SCOPED_TRACE(forged);
        std::vector<std::string> lines = original;
        lines.back() = forged;
        writeLog(lines);
        const event::AuditCheck result = check();
        EXPECT_EQ(result.verdict, event::Verdict::Failed);
        EXPECT_TRUE(result.reason.starts_with(
            "抽奖审计.jsonl 第 " + std::to_string(original.size()) + " 行不是本程序写出的完整记录"))
            << result.reason;
    }
}

// Codes photographed on stage, given to the check: each press must show exactly its code, all
// sixteen digits. A forged batch whose code shares the first eight digits with the photo (what
// a 32-bit code let a forger match) still fails.
TEST_F(AuditCheckTest, CodesSeenOnStageMustBeTheirPressesCodes) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n");
    {
        ProgramStart run(dir.path(), false);
        run.draw("一等奖", 5);
        run.drawWithoutSeed("一等奖");
        run.draw("一等奖", 6);
    }
    std::vector<std::string> batches;
    for (const std::string& line : logLines()) {
        if (line.find("\"type\":\"batch\"") != std::string::npos) {
            batches.push_back(event::pressCodeOf(platform::sha256Hex(line)));
        }
    }
    ASSERT_EQ(batches.size(), 2u);
    const auto seen = [](const std::string& text) { return event::parseSeenCode(text).value(); };
    const std::string lower = [&] {
        std::string code = batches[1];
        std::transform(code.begin(), code.end(), code.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        return code;
    }();
    EXPECT_TRUE(event::checkAuditLog(dir.path(), std::nullopt,
                                     {seen("1=" + batches[0]), seen("3=" + lower)})
                    .passed);

    std::string sharedPrefix = batches[1];
    sharedPrefix.back() = sharedPrefix.back() == '0' ? '1' : '0';
    const struct {
        std::string given;
        std::string reason;
    } cases[] = {
        {"3=" + sharedPrefix, "第 3 批的校验码是 " + batches[1] + "，照片上的是 " + sharedPrefix},
        {"3=" + batches[0], "第 3 批的校验码是 " + batches[1]},
        {"2=" + batches[1], "照片上的第 2 批在审计记录里没有抽出结果"}, // called off
        {"4=" + batches[1], "照片上的第 4 批在审计记录里没有抽出结果"},
    };
    for (const auto& c : cases) {
        const event::AuditCheck result =
            event::checkAuditLog(dir.path(), std::nullopt, {seen(c.given)});
        EXPECT_EQ(result.verdict, event::Verdict::Failed) << c.given;
        EXPECT_TRUE(result.reason.starts_with(c.reason)) << result.reason;
    }
    for (const char* bad : {"", "3", "=0A1B-2C3D", "0=0A1B-2C3D", "3=0A1B2C3D", "3=0A1B-2C3G",
                            "3=0A1B-2C3D-4E5F", "x=0A1B-2C3D", "3=0A1B-2C3D-4E5F-6071-"}) {
        EXPECT_FALSE(event::parseSeenCode(bad)) << bad;
    }
    EXPECT_EQ(event::parseSeenCode("12=0a1b-2C3D")->code, "0A1B-2C3D");
}

// A log written before presses were counted (no press records, batches without their number)
// still checks; its batches show the eight-digit code of the time, marked as such. Once a log
// counts presses, a batch in the old form is refused.
TEST_F(AuditCheckTest, ALogOfAnEarlierVersionStillChecks) {
    setUp("甲\r\n乙\r\n丙\r\n丁\r\n戊\r\n己\r\n");
    {
        ProgramStart run(dir.path(), false);
        run.draw("一等奖", 5);
        run.draw("一等奖", 6);
    }
    const std::vector<std::string> current = logLines();
    const auto earlierForm = [](const std::string& line) {
        std::string old = line;
        const std::size_t at = old.find(",\"press\":");
        return old.erase(at, old.find(',', at + 1) - at);
    };
    std::vector<std::string> earlier;
    for (const std::string& line : current) {
        if (line.find("\"type\":\"press\"") == std::string::npos) {
            earlier.push_back(
                line.find("\"type\":\"batch\"") == std::string::npos ? line : earlierForm(line));
        }
    }
    ASSERT_EQ(earlier.size(), 3u);
    writeLog(rechained(earlier));
    const event::AuditCheck result = check();
    ASSERT_TRUE(result.passed) << result.reason;
    const std::regex eightDigits(
        "^第 2 批  一等奖  3 名：.*校验码 [0-9A-F]{4}-[0-9A-F]{4}（旧版记录的 8 位校验码）$");
    EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(), [&](const std::string& l) {
        return std::regex_match(l, eightDigits);
    }));

    // The second batch in the old form after the first press was counted.
    std::vector<std::string> mixed(current.begin(), current.begin() + 4);
    mixed.push_back(earlierForm(current[4]));
    ASSERT_NE(mixed[3].find("\"type\":\"press\""), std::string::npos);
    mixed.erase(mixed.begin() + 3);
    writeLog(rechained(mixed));
    const event::AuditCheck refused = check();
    EXPECT_EQ(refused.verdict, event::Verdict::Failed);
    EXPECT_TRUE(refused.reason.starts_with("抽奖审计.jsonl 第 4 行：这一批没有停止时的开始记录"))
        << refused.reason;
}

TEST_F(AuditCheckTest, ARunDirectoryWithoutALogIsSaidPlainly) {
    setUp("甲\r\n乙\r\n");
    const event::AuditCheck result = check();
    EXPECT_EQ(result.verdict, event::Verdict::Unverifiable);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_TRUE(result.lines[0].starts_with("无法核对：文件夹 ")) << result.lines[0];
}

TEST(AuditRecord, ReadsWhatTheLogWritesAndRefusesAnythingElse) {
    event::AuditLog log;
    core::DrawnBatch batch{
        G("一等奖"), "3", false, -5, 7, {{2, G("𠮷野 \"家\"\\\t")}}, core::SeedSource::Random,
        std::nullopt};
    log.appendBatch(batch, "2026-12-15T19:05:07+08:00");
    const std::string line = log.text().substr(0, log.text().size() - 1);
    const auto record = event::parseAuditRecord(line);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->field("level"), "一等奖");
    EXPECT_EQ(record->field("seed"), "4294967291"); // the 32-bit counter as read
    ASSERT_EQ(record->winners.size(), 1u);
    EXPECT_EQ(record->winners[0].position, 2u);
    EXPECT_EQ(record->winners[0].entry, "𠮷野 \"家\"\\\t");
    EXPECT_EQ(log.lastHash(), platform::sha256Hex(line));
    EXPECT_EQ(event::auditLineOf(*record), line);

    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string changed = line;
        return changed.replace(changed.find(from), from.size(), to);
    };
    const std::string bad[] = {
        "", "{}", "{\"prev\":\"0\"}", line + " ", line.substr(1),
        "{\"prev\":\"0\",\"type\":\"x\",\"n\":-1}", "{\"prev\":\"0\",\"type\":\"x\",\"s\":\"\\q\"}",
        // Exactly the writer's line, or nothing.
        edited(",\"poolSize\"", ",\"extra\":1,\"poolSize\""),
        edited(",\"poolSize\":7", ",\"poolSize\":7,\"poolSize\":7"),
        edited("\"perDraw\":\"3\"", "\"perDraw\":3"),
        edited("\"seedBy\":\"random\"", "\"seedBy\":\"notary\""),
        edited("\"poolSize\":7", "\"poolSize\":07"), edited("\"poolSize\":7", "\"poolSize\" :7"),
        edited("\\\"家", "\\u0022家"), edited("一等奖", "\\u4e00等奖"), edited("野", "\\/野")};
    for (const std::string& text : bad) {
        EXPECT_FALSE(event::parseAuditRecord(text)) << text;
    }
    EXPECT_EQ(event::fingerprintOf(platform::sha256Hex("")), "e3b0 c442 98fc 1c14");
}

} // namespace
