/*
 * Runs an EventMirror on real temporary folders and checks the status text, bytes, links and
 * inodes it leaves behind. The fixture fills a run directory with an event's files and a log of
 * two batches; a test then changes one side, asks for an update, waits until the mirror is idle
 * and compares. Two files in the mirror decide whether it may be written: the manifest, which
 * names the run directory served and the files held, and the audit log, which may not be ahead of
 * the run's unless the operator takes the mirror over.
 */
#include "event/event_mirror.h"
#include "event/record_files.h"
#include "platform/crypto.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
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

// Follows links, and gives 0 when the path cannot be read, so a missing file never compares equal
// to the inode of an existing one.
std::uint64_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Every entry below a folder, links not followed: a file's bytes, a link's target, a folder's
// mark, and each one's inode, so that a file replaced by an equal one shows too.
std::map<std::string, std::string> treeOf(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        // lstat gives the inode of a link itself; stat would give that of its target, and a link
        // swapped for another to the same file would go unnoticed.
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string what = std::to_string(info.st_ino) + ":";
        // Links are asked about first because is_directory follows them: a link to a folder would
        // otherwise be noted as a plain folder and its target lost.
        if (entry.is_symlink()) {
            what += "link " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            what += "folder";
        } else {
            what += platform::readFile(entry.path()).value_or("unreadable");
        }
        tree[relative] = what;
    }
    return tree;
}

// A press's record in the audit log.
std::string batchRecord(const char* winner) {
    // A log of its own holding this one batch, so the text can be put behind another log's text to
    // make that log one batch longer.
    event::AuditLog log;
    core::DrawnBatch batch{
        gbk("一等奖"), "1", false, 7, 3, {{0, gbk(winner)}}, core::SeedSource::Random,
        std::nullopt};
    log.appendBatch(batch, "t");
    return log.text();
}

// The run directory is filled before each test, but the mirror folder is not created, so that
// tests can begin with a missing one.
class EventMirrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(run.file("奖品图片"));
        fs::create_directories(run.file("历史抽奖记录"));
        // The two folders above have to exist before this loop, which also writes files inside
        // them. The audit log gets placeholder text here and a real log further down.
        for (const std::string& name : kEventFiles) {
            put(name, "content of " + name);
        }
        event::AuditLog log;
        log.appendList(std::string(64, 'a'), 3, "t");
        core::DrawnBatch batch{
            gbk("一等奖"), "1", false, 7, 3, {{0, gbk("张三")}}, core::SeedSource::Random,
            std::nullopt};
        log.appendBatch(batch, "t");
        // The same batch is recorded twice, which is where the 第 2 批 in the expected status texts
        // comes from.
        log.appendBatch(batch, "t");
        put("抽奖审计.jsonl", log.text());
    }
    // A failed assertion here leaves only this helper, not the test that called it, though the
    // test is still marked as failed.
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::writeFile(run.file(name), bytes));
    }
    // One level below the temporary folder, so a test can place files next to the mirror and see
    // that they are left alone.
    std::string mirrorDir() const { return mirror.file("stick"); }
    // The mirror holds exactly the run directory's files of the event.
    void expectEqual() {
        for (const std::string& name : kEventFiles) {
            // Both sides are optional: a file missing from the run directory has to be missing
            // from the mirror too, and one missing on one side only is a failure.
            EXPECT_EQ(platform::readFile(fs::path(mirrorDir()) / name),
                      platform::readFile(run.file(name)))
                << name;
        }
    }
    // The wait has to stand between the two calls, because update() may return before the copying
    // is done and the status would then still be the earlier one.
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
    // With a folder chosen but no update finished yet, the status already reads as a backup in
    // progress.
    EXPECT_EQ(m.status().text(), "正在备份…");
    const MirrorStatus status = updated(m);
    EXPECT_EQ(status.state, MirrorStatus::State::Done);
    EXPECT_EQ(status.text(), "已备份（第 2 批）");
    expectEqual();
    // The commit's working entry may not remain once an update has succeeded.
    EXPECT_FALSE(fs::exists(fs::path(mirrorDir()) / ".quorvane-commit"));
}

TEST_F(EventMirrorTest, CopiesOnlyWhatChangedAndRemovesWhatWent) {
    fs::create_directories(mirrorDir());
    EventMirror m(run.path(), mirrorDir());
    updated(m);
    const std::string mirroredList = mirrorDir() + "/抽奖号码库.txt";
    const std::string mirroredResults = mirrorDir() + "/抽奖结果.txt";
    // Equal bytes cannot tell a skipped file from one copied again. The inode can, because a
    // changed file is expected to arrive as a new file and not be written in place.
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
    // The list is 30 bytes in UTF-8 and the text that replaced it is 32, so the size alone already
    // differs from what was copied before. The run directory itself has not changed.
    EXPECT_EQ(platform::readFile(mirroredList), platform::readFile(run.file("抽奖号码库.txt")));
}

// Manifest lines that cannot be used are dropped one by one, and they never give the mirror a
// claim on files that are not its own.
TEST_F(EventMirrorTest, ADamagedManifestOnlyMeansCopyingAgain) {
    fs::create_directories(mirrorDir());
    ASSERT_TRUE(platform::writeFile(mirror.file("outside.txt"), "not the mirror's"));
    ASSERT_TRUE(platform::writeFile(mirrorDir() + "/mine.txt", "the stick owner's"));
    const std::string sha(64, 'a');
    // In order: a path climbing out, a name that is not the event's, an absolute path, a good
    // line, a size that is no number, a hidden name, and a line cut short. Only the good one may
    // be kept.
    const std::string manifest = "quorvane-mirror 1\n" + sha + "\t3\t../outside.txt\n" + sha +
                                 "\t3\tmine.txt\n" + sha + "\t3\t/etc/hostname\n" + sha +
                                 "\t18\t抽奖号码库.txt\n" + sha + "\tx\t进度.a\n" + sha +
                                 "\t3\twav/.hidden\n" + "torn line";
    ASSERT_TRUE(platform::writeFile(mirrorDir() + "/.quorvane-mirror", manifest));
    EventMirror m(run.path(), mirrorDir());
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
    // The good line claims a list that is not in the folder, so the copy has to be made whatever
    // the manifest says.
    expectEqual();
    // None of the listed names outside the event may be removed as a file that went from the run
    // directory.
    EXPECT_EQ(platform::readFile(mirror.file("outside.txt")), "not the mirror's");
    EXPECT_EQ(platform::readFile(mirrorDir() + "/mine.txt"), "the stick owner's");

    const event::MirrorManifest read = event::parseMirrorManifest(manifest);
    ASSERT_EQ(read.files.size(), 1u);
    EXPECT_EQ(read.files.begin()->first, "抽奖号码库.txt");
    EXPECT_EQ(read.files.begin()->second, (event::HeldContent{18, sha}));
    // No served line was given, so the manifest is bound to no run directory.
    EXPECT_FALSE(read.servedDirectory.has_value());
}

TEST_F(EventMirrorTest, AFolderThatCannotTakeTheCopySaysWhyAndCatchesUpLater) {
    struct Case {
        const char* what;
        std::string folder;
        const char* text;
    };
    ASSERT_TRUE(platform::writeFile(mirror.file("a-file"), "x"));
    // The missing case relies on the mirror folder not having been created yet; that happens only
    // after this loop.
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
    // Being pointed at its own run directory must not cost the event a single file.
    for (const std::string& name : kEventFiles) {
        EXPECT_TRUE(platform::fileExists(run.file(name))) << name;
    }

    // One object lives through failure, success, removal and return, so a failed update may not
    // stop later ones.
    EventMirror m(run.path(), mirrorDir());
    EXPECT_EQ(updated(m).state, MirrorStatus::State::Failed);
    fs::create_directories(mirrorDir());
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
    expectEqual();
    // Removed and put back empty: everything is copied again.
    fs::remove_all(mirrorDir());
    EXPECT_EQ(updated(m).text(), "备份失败：找不到备份位置");
    fs::create_directories(mirrorDir());
    // What the object remembers of its earlier copies no longer holds for the emptied folder, so
    // it may not skip files on the strength of it.
    updated(m);
    expectEqual();
}

TEST_F(EventMirrorTest, NoFolderMeansNoMirrorUntilOneIsChosen) {
    std::vector<std::string> told;
    std::mutex toldMutex;
    EventMirror m(run.path(), "", [&](const MirrorStatus& s) {
        // The callback can run while the test's own thread goes on, so the list is locked both
        // here and where it is read.
        const std::lock_guard lock(toldMutex);
        told.push_back(s.text());
    });
    EXPECT_EQ(updated(m).text(), "未设置备份位置");
    // Without a folder an update is no event worth telling: the status changes nothing and the
    // callback stays silent.
    EXPECT_TRUE(told.empty());
    fs::create_directories(mirrorDir());
    // Choosing a folder starts an update by itself; no update() is called here. Exactly one notice
    // is expected from it.
    m.setMirrorDirectory(mirrorDir());
    m.waitUntilIdle();
    expectEqual();
    const std::lock_guard lock(toldMutex);
    EXPECT_EQ(told, std::vector<std::string>{"已备份（第 2 批）"});
}

TEST_F(EventMirrorTest, EveryCommitOfTheRecordsUpdatesTheMirrorOfItsRunDirectory) {
    fs::create_directories(mirrorDir());
    // The fixture's placeholder text is replaced by real settings, because SettingsFile and
    // RecordFiles work on this file.
    ASSERT_TRUE(platform::writeFile(run.file("peizhi.a"), gbk("[zbt]\r\n界面大小=窗口\r\n")));
    settings::SettingsFile file(run.file("peizhi.a"));
    event::RecordFiles records(run.path(), file);
    EventMirror m(run.path(), mirrorDir());
    // From here on the test never calls update(): each write through the records has to start one
    // itself.
    records.setMirror(&m);
    records.writeCycle(gbk("张三  ------  一等奖\r\n"), gbk("张三\r\n"), {0, 1}, {});
    m.waitUntilIdle();
    expectEqual();
    // The number follows the log as writeCycle leaves it, with one batch, and is not added to the
    // fixture's two.
    EXPECT_EQ(m.status().text(), "已备份（第 1 批）");
    records.writeForfeit(gbk("张三  ------  一等奖\r\n张三  ------  放弃\r\n"), gbk("张三"),
                         gbk("一等奖"));
    m.waitUntilIdle();
    expectEqual();
    records.saveAtExit(false, {}, {}, "2026年1月2日4时抽奖结果.txt");
    m.waitUntilIdle();
    // An exit with false deletes the progress, and the deletion has to reach the mirror. The new
    // history file is not in kEventFiles, so it is compared separately below.
    EXPECT_FALSE(fs::exists(mirrorDir() + "/进度.a"));
    EXPECT_EQ(platform::readFile(mirrorDir() + "/历史抽奖记录/2026年1月2日4时抽奖结果.txt"),
              platform::readFile(run.file("抽奖结果.txt")));
    EXPECT_EQ(platform::readFile(mirrorDir() + "/peizhi.a"),
              platform::readFile(run.file("peizhi.a")));
}

TEST_F(EventMirrorTest, TheManifestNamesTheRunDirectoryItServes) {
    fs::create_directories(mirrorDir());
    EventMirror m(run.path(), mirrorDir());
    updated(m);
    const auto manifest =
        event::parseMirrorManifest(*platform::readFile(mirrorDir() + "/.quorvane-mirror"));
    ASSERT_TRUE(manifest.servedDirectory.has_value());
    // The canonical path is stored, so the same folder reached by a link or a detour gives the
    // same binding.
    EXPECT_EQ(manifest.servedDirectory->path, fs::canonical(run.path()).string());
    EXPECT_EQ(manifest.servedDirectory->inode, inodeOf(run.path()));
    EXPECT_EQ(manifest.files.size(), kEventFiles.size());

    // Another version of the program reads the file lines and skips the binding.
    const event::MirrorManifest odd{event::MirrorBinding{"/a\\b\nc\td", 1, 2}, {}};
    const std::string text = event::mirrorManifestText(odd);
    // Two line ends are the header's and the served line's. The one inside the path has to be
    // escaped, or it would split the line; the tab would likewise add a field.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(event::parseMirrorManifest(text), odd);
    // In order: a path that is not absolute, a device that is no number, an unknown escape, and a
    // missing field. A bad binding is read as none at all.
    for (const char* bad :
         {"served\t1\t2\trelative", "served\tx\t2\t/a", "served\t1\t2\t/a\\q", "served\t1\t/a"}) {
        EXPECT_FALSE(event::parseMirrorManifest(std::string("quorvane-mirror 1\n") + bad + "\n")
                         .servedDirectory.has_value())
            << bad;
    }
}

// A mirror that this run directory may not write is left exactly as it was, and says why.
TEST_F(EventMirrorTest, AnotherDirectoryOrAnOlderStateNeverOverwritesTheMirror) {
    fs::create_directories(mirrorDir());
    {
        // The first update binds the mirror to this run directory, and the block ends that object
        // before others work on the folder.
        EventMirror m(run.path(), mirrorDir());
        ASSERT_EQ(updated(m).state, MirrorStatus::State::Done);
    }
    const std::string log = *platform::readFile(run.file("抽奖审计.jsonl"));
    TempDir elsewhere;
    const std::string rehearsal = elsewhere.file("rehearsal");
    const std::string second = elsewhere.file("second");
    fs::copy(run.path(), rehearsal, fs::copy_options::recursive);
    // This log continues the mirror's own, so comparing logs alone would let the copy through.
    // Only the binding to the original folder tells the two apart.
    ASSERT_TRUE(platform::writeFile(rehearsal + "/抽奖审计.jsonl", log + batchRecord("李四")));
    fs::create_directories(second);
    ASSERT_TRUE(platform::writeFile(second + "/抽奖号码库.txt", "another event"));

    struct Case {
        const char* what;
        std::string runDirectory;
        std::string mirrorLog; // the mirror's own log, as the spare left it
        const char* text;
    };
    // For the last case, rfind starts before the log's final line end and finds the one ahead of
    // the last record. Cutting there leaves the list and one batch; with 王五 added there are two
    // batches again, equal in number but different in the last.
    const std::vector<Case> cases = {
        {"a rehearsal copy that drew on", rehearsal, log, "备份失败：备份位置属于另一个活动文件夹"},
        {"a second event", second, log, "备份失败：备份位置属于另一个活动文件夹"},
        {"the spare drew on", run.path(), log + batchRecord("王五"),
         "备份失败：备份位置里的记录比这里新"},
        {"the spare drew otherwise", run.path(),
         log.substr(0, log.rfind('\n', log.size() - 2) + 1) + batchRecord("王五"),
         "备份失败：备份位置里的记录比这里新"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::writeFile(mirrorDir() + "/抽奖审计.jsonl", c.mirrorLog));
        // Taken after the mirror's log is set up. The inodes in it would also show a refused
        // update that wrote the same bytes again.
        const auto before = treeOf(mirrorDir());
        EventMirror m(c.runDirectory, mirrorDir());
        EXPECT_EQ(updated(m).text(), c.text) << c.what;
        EXPECT_EQ(treeOf(mirrorDir()), before) << c.what;
    }

    // The same state again is nothing new: written (the unchanged files stay as they are).
    ASSERT_TRUE(platform::writeFile(mirrorDir() + "/抽奖审计.jsonl", log));
    // Only the results change while both logs are equal, and an equal log does not count as newer.
    put("抽奖结果.txt", "a forfeit, no new batch");
    EventMirror m(run.path(), mirrorDir());
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
    expectEqual();
}

TEST_F(EventMirrorTest, AMirrorOfTheVersionBeforeIsBoundOnlyWhenThisLogExtendsIts) {
    const std::string log = *platform::readFile(run.file("抽奖审计.jsonl"));
    struct Case {
        const char* what;
        std::string mirrorLog;
        bool bound;
    };
    // Cutting after the first line end keeps the list entry alone, so the run's log continues it.
    // With 王五 added the mirror is ahead and has to stay unbound.
    const std::vector<Case> cases = {
        {"a shorter log", log.substr(0, log.find('\n') + 1), true},
        {"the same log", log, true},
        {"a longer log", log + batchRecord("王五"), false},
    };
    for (const Case& c : cases) {
        fs::remove_all(mirrorDir());
        fs::create_directories(mirrorDir());
        ASSERT_TRUE(platform::writeFile(mirrorDir() + "/抽奖审计.jsonl", c.mirrorLog));
        // The hash and size are true for the mirror's log, and only the served line is absent, so
        // the logs have to decide.
        const std::string unbound = "quorvane-mirror 1\n" + platform::sha256Hex(c.mirrorLog) +
                                    "\t" + std::to_string(c.mirrorLog.size()) +
                                    "\t抽奖审计.jsonl\n";
        ASSERT_TRUE(platform::writeFile(mirrorDir() + "/.quorvane-mirror", unbound));
        EventMirror m(run.path(), mirrorDir());
        EXPECT_EQ(updated(m).state,
                  c.bound ? MirrorStatus::State::Done : MirrorStatus::State::Failed)
            << c.what;
        const auto manifest =
            event::parseMirrorManifest(*platform::readFile(mirrorDir() + "/.quorvane-mirror"));
        EXPECT_EQ(manifest.servedDirectory.has_value(), c.bound) << c.what;
        EXPECT_EQ(platform::readFile(mirrorDir() + "/抽奖审计.jsonl"), c.bound ? log : c.mirrorLog)
            << c.what;
        // A successful update leaves a config.ini in the mirror, while a refused one adds nothing
        // to the folder.
        EXPECT_EQ(fs::exists(mirrorDir() + "/config.ini"), c.bound) << c.what;
    }
}

// 软件初始化 closes the log into the history: the mirror's log, closed there, is behind.
TEST_F(EventMirrorTest, AfterTheInitializationTheClosedLogInTheHistoryLeadsOn) {
    EventMirror m(run.path(), mirrorDir());
    const std::string log = *platform::readFile(run.file("抽奖审计.jsonl"));
    struct Case {
        const char* what;
        std::string kept; // 历史抽奖记录/…抽奖审计.jsonl
        MirrorStatus::State state;
    };
    // Continues from the existing log's text, so the closed log begins with everything the mirror
    // already holds.
    event::AuditLog closed(log);
    closed.appendInitialize("t");
    const std::vector<Case> cases = {
        {"the log closed", closed.text(), MirrorStatus::State::Done},
        {"a copy, not closed", log + batchRecord("王五"), MirrorStatus::State::Failed},
    };
    const std::string kept = "历史抽奖记录/2026年1月2日3时抽奖审计.jsonl";
    for (const Case& c : cases) {
        // Undoes the previous case: the open log returns, the kept one goes, and the mirror begins
        // empty. The update that follows brings it level with the open log.
        put("抽奖审计.jsonl", log);
        fs::remove(run.file(kept));
        fs::remove_all(mirrorDir());
        fs::create_directories(mirrorDir());
        ASSERT_EQ(updated(m).state, MirrorStatus::State::Done) << c.what;
        const auto mirrorBefore = treeOf(mirrorDir());
        put(kept, c.kept);
        ASSERT_TRUE(platform::removeFile(run.file("抽奖审计.jsonl")));
        // The new log shares nothing with the mirror's, so taken alone it would look like a
        // different course of the event. The log kept in the history has to show that the old one
        // was closed.
        put("抽奖审计.jsonl", batchRecord("赵六"));
        EXPECT_EQ(updated(m).state, c.state) << c.what;
        if (c.state == MirrorStatus::State::Done) {
            EXPECT_EQ(platform::readFile(mirrorDir() + "/抽奖审计.jsonl"), batchRecord("赵六"));
            EXPECT_EQ(platform::readFile(mirrorDir() + "/" + kept), c.kept);
        } else {
            EXPECT_EQ(treeOf(mirrorDir()), mirrorBefore) << c.what;
        }
    }
}

// A mirror folder prepared with links into the run directory and a manifest naming its files.
TEST_F(EventMirrorTest, LinksAndAPlantedManifestNeverReachTheRunDirectory) {
    // True hashes and sizes of the run's own files, so that the planted lines look like copies the
    // mirror made itself.
    const auto held = [&](const std::string& name) {
        const std::string bytes = *platform::readFile(run.file(name));
        return platform::sha256Hex(bytes) + "\t" + std::to_string(bytes.size()) + "\t";
    };
    // The device, inode and path are the real ones, so the update is not turned away as another
    // directory's before it meets the links.
    const std::string binding = "served\t" + std::to_string([&] {
                                    struct stat info {};
                                    ::stat(run.path().c_str(), &info);
                                    return info.st_dev;
                                }()) +
                                "\t" + std::to_string(inodeOf(run.path())) + "\t" +
                                fs::canonical(run.path()).string() + "\n";
    // The run directory has no wav folder, so the two wav lines look like files that went and are
    // due for removal. Through a wav link, removing them would delete the run's own list and
    // progress.
    const std::string planted = "quorvane-mirror 1\n" + binding + held("抽奖号码库.txt") +
                                "wav/抽奖号码库.txt\n" + held("进度.a") + "wav/进度.a\n" +
                                held("进度.a") + "进度.a\n" + held("抽奖号码库.txt") +
                                "抽奖号码库.txt\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // in the mirror → in the run
    };
    const std::vector<Case> cases = {
        {"wav/ a link to the run directory", {{"wav", ""}}},
        {"files and subfolders as links",
         {{"wav", ""},
          {"进度.a", "进度.a"},
          {"抽奖号码库.txt", "抽奖号码库.txt"},
          {"历史抽奖记录", "历史抽奖记录"},
          {"奖品图片", "奖品图片"},
          {".quorvane-commit", "进度.a"}}},
        {"only files as links", {{"进度.a", "进度.a"}, {"抽奖结果.txt", "抽奖结果.txt"}}},
    };
    const auto runBefore = treeOf(run.path());
    for (const Case& c : cases) {
        fs::remove_all(mirrorDir());
        fs::create_directories(mirrorDir());
        for (const auto& [name, target] : c.links) {
            // An empty target stands for the run directory itself.
            fs::create_symlink(target.empty() ? run.path() : run.file(target),
                               mirrorDir() + "/" + name);
        }
        ASSERT_TRUE(platform::writeFile(mirrorDir() + "/.quorvane-mirror", planted));
        EventMirror m(run.path(), mirrorDir());
        updated(m);
        // The second update starts from the folder and manifest the first one left, which must not
        // open a way into the run directory either.
        updated(m);
        EXPECT_EQ(treeOf(run.path()), runBefore) << c.what;
    }
    // Files that are links are replaced by the mirror's own copies.
    EXPECT_FALSE(fs::is_symlink(mirrorDir() + "/进度.a"));
    // The folder is the last case's, where this name began as a link to the run's progress.
    EXPECT_EQ(platform::readFile(mirrorDir() + "/进度.a"), platform::readFile(run.file("进度.a")));
}

TEST_F(EventMirrorTest, AStageRunningOnTheMirrorFolderKeepsItUntouched) {
    fs::create_directories(mirrorDir());
    EventMirror m(run.path(), mirrorDir());
    updated(m);
    // Something has to be waiting to be copied, or an untouched mirror would prove nothing.
    put("抽奖结果.txt", "a press later");
    ASSERT_TRUE(platform::writeFile(mirrorDir() + "/config.ini", "config"));
    const auto before = treeOf(mirrorDir());
    {
        // The file stays held until the block ends, and the update after it is expected to succeed
        // without a new EventMirror.
        const auto stage = platform::ExclusiveFile::open(mirrorDir() + "/config.ini");
        ASSERT_TRUE(stage.has_value());
        EXPECT_EQ(updated(m).text(), "备份失败：备份位置正被另一个抽奖程序使用");
        EXPECT_EQ(treeOf(mirrorDir()), before);
    }
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
    expectEqual();
}

TEST_F(EventMirrorTest, AMirrorInsideTheRunDirectoryOrAroundItIsRefused) {
    fs::create_directories(run.file("inside"));
    fs::create_directories(mirrorDir());
    const std::string parent = fs::path(run.path()).parent_path().string();
    struct Case {
        const char* what;
        std::string folder;
        bool refused;
    };
    // The detour and the trailing dot name the same folders in other words, so comparing the paths
    // as text would miss them.
    const std::vector<Case> cases = {
        {"inside", run.file("inside"), true},
        {"inside, by a detour", run.file("inside/../inside/."), true},
        {"the run directory", run.path() + "/.", true},
        {"its parent", parent, true},
        {"elsewhere", mirrorDir(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(event::mirrorPlacementProblem(run.path(), c.folder).has_value(), c.refused)
            << c.what;
    }
    const auto before = treeOf(run.path());
    // The mirror applies the same rule by itself, without the caller asking about the placement
    // first, and writes nothing to the run directory.
    EventMirror m(run.path(), run.file("inside"));
    EXPECT_EQ(updated(m).text(), "备份失败：备份位置在活动文件夹里面，备份会被复制进自己");
    EXPECT_EQ(treeOf(run.path()), before);
}

TEST_F(EventMirrorTest, TheOperatorMayTakeOverAnotherDirectorysMirror) {
    TempDir other;
    ASSERT_TRUE(platform::writeFile(other.file("抽奖号码库.txt"), "another event"));
    // This log is no beginning of the fixture's, so taking over has to set aside the comparison of
    // logs as well as the binding.
    ASSERT_TRUE(platform::writeFile(other.file("抽奖审计.jsonl"), batchRecord("王五")));
    fs::create_directories(mirrorDir());
    {
        EventMirror theirs(other.path(), mirrorDir());
        ASSERT_EQ(updated(theirs).state, MirrorStatus::State::Done);
    }
    // The question is asked from both sides: the folder is foreign to this run directory and at
    // home for the other.
    EXPECT_TRUE(event::mirrorServesAnother(run.path(), mirrorDir()));
    EXPECT_FALSE(event::mirrorServesAnother(other.path(), mirrorDir()));
    EventMirror m(run.path(), "");
    m.setMirrorDirectory(mirrorDir());
    m.waitUntilIdle();
    EXPECT_EQ(m.status().text(), "备份失败：备份位置属于另一个活动文件夹");
    // The same folder is chosen again, this time with leave to take it over; the plain choice
    // above was refused.
    m.setMirrorDirectory(mirrorDir(), true);
    m.waitUntilIdle();
    EXPECT_EQ(m.status().text(), "已备份（第 2 批）");
    expectEqual();
    // The takeover rewrote the binding, so the mirror now counts as this directory's own.
    EXPECT_FALSE(event::mirrorServesAnother(run.path(), mirrorDir()));
    // Taken over once: from now on an ordinary mirror of this directory.
    EXPECT_EQ(updated(m).text(), "已备份（第 2 批）");
}

} // namespace
