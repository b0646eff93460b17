#include "event/event_mirror.h"
#include "event/record_files.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace {

using event::EventMirror;
using event::MirrorStatus;
using platform::gbk;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Every file of the event the mirror keeps, as one run directory holds them.
const std::vector<std::string> kEventFiles = {
    "抽奖号码库.txt", "peizhi.a", "抽奖结果.txt",   "进度.a",
    "抽奖审计.jsonl", "底图.jpg", "奖品图片/3.jpg", "历史抽奖记录/2026年1月2日3时抽奖结果.txt"};

std::uint64_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class EventMirrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(run.file("奖品图片"));
        fs::create_directories(run.file("历史抽奖记录"));
        for (const std::string& name : kEventFiles) {
            put(name, "content of " + name);
        }
        event::AuditLog log;
        log.appendList(std::string(64, 'a'), 3, "t");
        core::DrawnBatch batch{
            gbk("一等奖"), "1", false, 7, 3, {{0, gbk("张三")}}, core::SeedSource::Random,
            std::nullopt};
        log.appendBatch(batch, "t");
        log.appendBatch(batch, "t");
        put("抽奖审计.jsonl", log.text());
    }
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::writeFile(run.file(name), bytes));
    }
    std::string mirrorDir() const { return mirror.file("stick"); }
    // The mirror holds exactly the run directory's files of the event.
    void expectEqual() {
        for (const std::string& name : kEventFiles) {
            EXPECT_EQ(platform::readFile(fs::path(mirrorDir()) / name),
                      platform::readFile(run.file(name)))
                << name;
        }
    }
    MirrorStatus updated(EventMirror& m) {
        m.update();
        m.waitUntilIdle();
        return m.status();
    }

    TempDir run;
    TempDir mirror;
};

TEST_F(EventMirrorTest, KeepsEveryFileOfTheEventAndCountsItsBatches) {
    fs::create_directories(mirrorDir());
    EventMirror m(run.path(), mirrorDir());
    EXPECT_EQ(m.status().text(), "正在备份…");
    const MirrorStatus status = updated(m);
    EXPECT_EQ(status.state, MirrorStatus::State::Done);
    EXPECT_EQ(status.text(), "已备份（第 2 批）");
    expectEqual();
    EXPECT_FALSE(fs::exists(fs::path(mirrorDir()) / ".quorvane-commit"));
}

TEST_F(EventMirrorTest, CopiesOnlyWhatChangedAndRemovesWhatWent) {
    fs::create_directories(mirrorDir());
    EventMirror m(run.path(), mirrorDir());
    updated(m);
    const std::string mirroredList = mirrorDir() + "/抽奖号码库.txt";
    const std::string mirroredResults = mirrorDir() + "/抽奖结果.txt";
    const auto listInode = inodeOf(mirroredList);
    const auto resultsInode = inodeOf(mirroredResults);
    put("抽奖结果.txt", "new results");
    ASSERT_TRUE(platform::removeFile(run.file("进度.a")));
    EXPECT_EQ(updated(m).state, MirrorStatus::State::Done);
    EXPECT_EQ(inodeOf(mirroredList), listInode) << "an unchanged file was copied again";
    EXPECT_NE(inodeOf(mirroredResults), resultsInode);
    EXPECT_EQ(platform::readFile(mirroredResults), "new results");
    EXPECT_FALSE(fs::exists(mirrorDir() + "/进度.a"));
    // A file changed in the mirror behind its back is put right.
    ASSERT_TRUE(platform::writeFile(mirroredList, "tampered, and longer than before"));
    updated(m);
    EXPECT_EQ(platform::readFile(mirroredList), platform::readFile(run.file("抽奖号码库.txt")));
}

TEST_F(EventMirrorTest, ADamagedManifestOnlyMeansCopyingAgain) {
    fs::create_directories(mirrorDir());
    ASSERT_TRUE(platform::writeFile(mirror.file("outside.txt"), "not the mirror's"));
    ASSERT_TRUE(platform::writeFile(mirrorDir() + "/mine.txt", "the stick owner's"));
    const std::string sha(64, 'a');
    const std::string manifest = "quorvane-mirror 1\n" + sha + "\t3\t../outside.txt\n" + sha +
                                 "\t3\tmine.txt\n" + sha + "\t3\t/etc/hostname\n" + sha +
                                 "\t18\t抽奖号码库.txt\n" + sha + "\tx\t进度.a\n" + sha +
                                 "\t3\twav/.hidden\n" + "torn line";
    ASSERT_TRUE(platform::writeFile(mirrorDir() + "/.quorvane-mirror", manifest));
    EventMirror m(run.path(), mirrorDir());
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
    expectEqual();
    EXPECT_EQ(platform::readFile(mirror.file("outside.txt")), "not the mirror's");
    EXPECT_EQ(platform::readFile(mirrorDir() + "/mine.txt"), "the stick owner's");

    const event::MirrorManifest read = event::parseMirrorManifest(manifest);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, "抽奖号码库.txt");
    EXPECT_EQ(read.begin()->second, (event::HeldContent{18, sha}));
}

TEST_F(EventMirrorTest, AFolderThatCannotTakeTheCopySaysWhyAndCatchesUpLater) {
    struct Case {
        const char* what;
        std::string folder;
        const char* text;
    };
    ASSERT_TRUE(platform::writeFile(mirror.file("a-file"), "x"));
    const std::vector<Case> cases = {
        {"missing", mirrorDir(), "备份失败：找不到备份位置"},
        {"a file", mirror.file("a-file"), "备份失败：备份位置不是文件夹"},
        {"the run directory itself", run.path(), "备份失败：备份位置就是活动文件夹"},
    };
    for (const Case& c : cases) {
        EventMirror m(run.path(), c.folder);
        const MirrorStatus status = updated(m);
        EXPECT_EQ(status.state, MirrorStatus::State::Failed) << c.what;
        EXPECT_EQ(status.text(), c.text) << c.what;
    }
    EXPECT_EQ(platform::readFile(run.file("a-file")), std::nullopt);
    for (const std::string& name : kEventFiles) {
        EXPECT_TRUE(platform::fileExists(run.file(name))) << name;
    }

    EventMirror m(run.path(), mirrorDir());
    EXPECT_EQ(updated(m).state, MirrorStatus::State::Failed);
    fs::create_directories(mirrorDir());
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
    expectEqual();
    // Removed and put back empty: everything is copied again.
    fs::remove_all(mirrorDir());
    EXPECT_EQ(updated(m).text(), "备份失败：找不到备份位置");
    fs::create_directories(mirrorDir());
    updated(m);
    expectEqual();
}

TEST_F(EventMirrorTest, NoFolderMeansNoMirrorUntilOneIsChosen) {
    std::vector<std::string> told;
    std::mutex toldMutex;
    EventMirror m(run.path(), "", [&](const MirrorStatus& s) {
        const std::lock_guard lock(toldMutex);
        told.push_back(s.text());
    });
    EXPECT_EQ(updated(m).text(), "未设置备份位置");
    EXPECT_TRUE(told.empty());
    fs::create_directories(mirrorDir());
    m.setMirrorDirectory(mirrorDir());
    m.waitUntilIdle();
    expectEqual();
    const std::lock_guard lock(toldMutex);
    EXPECT_EQ(told, std::vector<std::string>{"已备份（第 2 批）"});
}

TEST_F(EventMirrorTest, EveryCommitOfTheRecordsUpdatesTheMirrorOfItsRunDirectory) {
    fs::create_directories(mirrorDir());
    ASSERT_TRUE(platform::writeFile(run.file("peizhi.a"), gbk("[zbt]\r\n界面大小=窗口\r\n")));
    settings::SettingsFile file(run.file("peizhi.a"));
    event::RecordFiles records(run.path(), file);
    EventMirror m(run.path(), mirrorDir());
    records.writeCycle(gbk("张三  ------  一等奖\r\n"), gbk("张三\r\n"), {0, 1}, {});
    m.waitUntilIdle();
    expectEqual();
    EXPECT_EQ(m.status().text(), "已备份（第 1 批）");
    records.writeForfeit(gbk("张三  ------  一等奖\r\n张三  ------  放弃\r\n"), gbk("张三"),
                         gbk("一等奖"));
    m.waitUntilIdle();
    expectEqual();
    records.saveAtExit(false, {}, {}, "2026年1月2日4时抽奖结果.txt");
    m.waitUntilIdle();
    EXPECT_FALSE(fs::exists(mirrorDir() + "/进度.a"));
    EXPECT_EQ(platform::readFile(mirrorDir() + "/历史抽奖记录/2026年1月2日4时抽奖结果.txt"),
              platform::readFile(run.file("抽奖结果.txt")));
    EXPECT_EQ(platform::readFile(mirrorDir() + "/peizhi.a"),
              platform::readFile(run.file("peizhi.a")));
}

} // namespace
