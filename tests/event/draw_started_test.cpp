// Whether an event has drawn, over the states a run directory's records can be in.
#include "event/audit_log.h"
#include "event/draw_started.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::gbk;
using testing_support::TempDir;

const std::string kTime = "2026-12-15T19:05:07+08:00";

// The winner is written in UTF-8 and stored as GBK. The pool size of 3 is the same 3 that the logs
// below give to appendList.
core::DrawnBatch batchOf(const char* winner) {
    core::DrawnBatch batch;
    batch.level = gbk("一等奖");
    batch.perDraw = "1";
    batch.seed = 42;
    batch.poolSize = 3;
    batch.winners.push_back({1, gbk(winner)});
    return batch;
}

// A start that loaded the list, then an exit with 是 before any draw.
std::string logWithoutBatches() {
    event::AuditLog log;
    // Sixty-four letters have the length of a SHA-256 in hex, so the list entry has the usual
    // shape without any list being hashed.
    log.appendList(std::string(64, 'a'), 3, kTime);
    log.appendExit(true, kTime);
    return log.text();
}

std::string logWithABatch() {
    event::AuditLog log;
    log.appendList(std::string(64, 'a'), 3, kTime);
    log.appendBatch(batchOf("李四"), kTime);
    return log.text();
}

// A batch, an exit with 否 (the progress deleted) and a fresh start: the batch is set aside.
std::string logWithASetAsideBatch() {
    event::AuditLog log;
    log.appendList(std::string(64, 'a'), 3, kTime);
    log.appendBatch(batchOf("李四"), kTime);
    // The exit has to follow the batch and come before the second list entry. The batch then stays
    // in the log's text although the new start no longer counts it.
    log.appendExit(false, kTime);
    log.appendList(std::string(64, 'a'), 3, kTime);
    return log.text();
}

// Winners in one of the three records are enough for a yes. A record that exists but is empty, or
// holds line ends alone, is still a no.
TEST(DrawStartedTest, AnEventHasDrawnOnceItsRecordsHoldWinners) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool drawn;
    };
    // File names stay in UTF-8 while GBK is used for the text inside, so only the contents go
    // through gbk().
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"only the list and the settings",
         {{"抽奖号码库.txt", gbk("张三\r\n李四\r\n")}, {"peizhi.a", gbk("[zbt]\r\n")}},
         false},
        {"an empty 进度.a", {{"进度.a", ""}}, false},
        {"a 进度.a of line ends", {{"进度.a", "\r\n\r\n"}}, false},
        {"an exit with 是 before any draw",
         {{"进度.a", ""}, {"抽奖审计.jsonl", logWithoutBatches()}},
         false},
        {"an empty 抽奖结果.txt", {{"抽奖结果.txt", ""}}, false},
        {"a 进度.a with an entry", {{"进度.a", gbk("李四\r\n")}}, true},
        {"results only", {{"抽奖结果.txt", gbk("李四  ------  一等奖\r\n")}}, true},
        {"a batch in the log", {{"抽奖审计.jsonl", logWithABatch()}}, true},
        {"a set-aside batch, with the results and progress gone",
         {{"抽奖审计.jsonl", logWithASetAsideBatch()}},
         true},
        {"every record of a press",
         {{"进度.a", gbk("李四\r\n")},
          {"抽奖结果.txt", gbk("李四  ------  一等奖\r\n")},
          {"抽奖审计.jsonl", logWithABatch()}},
         true},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the records of one case from answering for the next.
        TempDir dir;
        for (const auto& [name, bytes] : c.files) {
            // A failed write has to stop the test: with its file missing, a case that expects
            // false would pass without testing anything.
            ASSERT_TRUE(platform::writeFile(dir.file(name), bytes)) << c.what;
        }
        EXPECT_EQ(event::drawStarted(dir.path()), c.drawn) << c.what;
    }
}

} // namespace
