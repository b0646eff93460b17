/*
 * Runs settings::SettingsFile against real files in a temporary directory and checks the bytes it
 * leaves there: single values read and written, the text enciphered in place, and the probe that
 * accepts, deciphers or sets aside what it finds. The fixture creates the directory but no
 * settings file, so a test that needs one puts its bytes there first, calls the method and
 * compares the raw content. Section and key names are passed in UTF-8, while values and file bytes
 * are GBK, which is why expected text goes through gbk.
 */
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file.h"
#include "tests/platform/temp_dir.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>

namespace {

using platform::gbk;
using testing_support::TempDir;

// Exit codes of an unprivileged step besides its own.
constexpr int kNoUnprivilegedUser = 101;
// Tells a setup that failed to make the file unreadable apart from a step that ran, so the test
// cannot pass without testing anything.
constexpr int kStillReadable = 102;

// Runs a step as a user who cannot read a file of mode 0. Root reads every file, so as root the
// step runs in a child process as "nobody", who is given the directory and its files first;
// the result is the child's exit code. Any other user runs the step in place.
int asUnprivilegedUser(const std::string& directory, const std::function<int()>& step) {
    if (::geteuid() != 0) {
        return step();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            ::_exit(kNoUnprivilegedUser);
        }
        // The ids are copied at once because getpwnam returns a record in static storage that a
        // later lookup may overwrite.
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        bool given = ::chown(directory.c_str(), uid, gid) == 0;
        // The files change owner along with the directory. Creating or renaming a file needs write
        // permission on the directory, so without this a writer could fail for that reason and not
        // because the file is unreadable.
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            given = given && ::chown(entry.path().c_str(), uid, gid) == 0;
        }
        // The user id is given up last, since without root the process could no longer drop its
        // groups or change its group id. The child leaves through _exit, which skips the exit
        // handlers and stdio buffers it inherited from the parent.
        if (!given || ::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0) {
            ::_exit(kNoUnprivilegedUser);
        }
        ::_exit(step());
    }
    int status = 0;
    // A failed fork, a failed wait and a child killed by a signal all give -1, which no exit code
    // (0 to 255) can equal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::set<std::string> entriesOf(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Members are initialised in the order declared: path needs dir, and file needs path, so they must
// not be reordered.
class SettingsFileTest : public ::testing::Test {
  protected:
    void put(const std::string& bytes) { ASSERT_TRUE(platform::writeFile(path, bytes)); }
    // The marker keeps a missing file distinct from an empty one, a difference several probe tests
    // depend on.
    std::string content() const { return platform::readFile(path).value_or("<missing>"); }

    TempDir dir;
    std::string path = dir.file("peizhi.a");
    settings::SettingsFile file{path};
};

TEST_F(SettingsFileTest, ReadsWithNamesGivenInUtf8) {
    put(gbk("[zbt]\r\n界面大小=窗口\r\n滚动速度= 50 \r\n"));
    EXPECT_EQ(file.readValue("zbt", "界面大小"), gbk("窗口"));
    // The section matches in either case, and the blanks around the stored 50 are dropped.
    EXPECT_EQ(file.readValue("ZBT", "滚动速度"), "50");
    EXPECT_EQ(file.readValue("zbt", "自动停止"), "");
    EXPECT_EQ(file.readValue("zbt", "自动停止", "0"), "0");
}

TEST_F(SettingsFileTest, AMissingFileGivesTheFallback) {
    EXPECT_EQ(file.readValue("zbt", "zbt", gbk("某某公司现场抽奖仪式")),
              gbk("某某公司现场抽奖仪式"));
    EXPECT_FALSE(platform::fileExists(path));
}

TEST_F(SettingsFileTest, EveryWriteGoesToTheFile) {
    file.writeValue("zbt", "滚动速度", "50");
    EXPECT_EQ(content(), gbk("[zbt]\r\n滚动速度=50\r\n"));
    file.writeValue("zbt", "滚动速度", "60");
    file.writeValue("jindu", "计数1", "2");
    file.writeValue("zbt", "中奖提示", gbk("恭喜："));
    // A rewritten key keeps its place, and a new key goes to the end of its own section: 中奖提示 is
    // written last, yet lands before [jindu].
    EXPECT_EQ(content(), gbk("[zbt]\r\n滚动速度=60\r\n中奖提示=恭喜：\r\n[jindu]\r\n计数1=2\r\n"));
    // No temporary file may remain beside the settings after a write.
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"peizhi.a"});
}

TEST_F(SettingsFileTest, AWriteKeepsTheHiddenAttribute) {
    put("");
    platform::setHidden(path, true);
    file.writeValue("zbt", "k", "v");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
    const std::string original = gbk("[zbt]\r\n界面大小=窗口\r\n");
    const struct {
        const char* name;
        std::function<void(settings::SettingsFile&)> step;
    } writers[] = {
        {"writeValue", [](settings::SettingsFile& f) { f.writeValue("zbt", "k", "v"); }},
        {"encipherInPlace", [](settings::SettingsFile& f) { f.encipherInPlace(); }},
        {"probeAndDecipher", [](settings::SettingsFile& f) { f.probeAndDecipher(); }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        put(original);
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        // As root this runs in the forked child, so changes to file in memory are lost there and
        // only the disk and the exit code can be checked afterwards.
        const int outcome = asUnprivilegedUser(dir.path(), [&] {
            if (::access(path.c_str(), R_OK) == 0 || errno != EACCES) {
                return kStillReadable;
            }
            writer.step(file);
            return 0;
        });
        // Read permission has to come back before content can compare the bytes when the test is
        // not run as root.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(outcome, 0);
        EXPECT_EQ(content(), original);
        for (const std::string& name : entriesOf(dir.path())) {
            // A .hidden entry is tolerated, but a set-aside copy or a leftover temporary file
            // fails the test.
            EXPECT_TRUE(name == "peizhi.a" || name == ".hidden") << name;
        }
    }
}

TEST_F(SettingsFileTest, APlainFileIsLeftAloneEvenWithKeysMissing) {
    const std::string plain = gbk("[zbt]\r\n界面大小=窗口\r\n");
    put(plain);
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
    EXPECT_FALSE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AnEncipheredFileIsDecipheredAndHidden) {
    const std::string plain = gbk("[zbt]\r\n界面大小=全屏\r\n特等奖=汽车\r\n");
    put(settings::encipherSettings(plain, "wqnbx"));
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
    EXPECT_TRUE(platform::isHidden(path));
    EXPECT_EQ(file.readValue("zbt", "特等奖"), gbk("汽车"));
}

TEST_F(SettingsFileTest, AnEncipheredTextWithoutTheModeKeyIsDecipheredToo) {
    // Lacking 界面大小 does not matter once the bytes decipher; the same text stored plain is refused
    // in APlainFileWithoutTheModeKeyIsKeptAside.
    const std::string plain = gbk("[zbt]\r\n特等奖=汽车\r\n");
    put(settings::encipherSettings(plain, "wqnbx"));
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
}

TEST_F(SettingsFileTest, AMissingFileBecomesAnEmptyHiddenFile) {
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AnEmptyFileStaysEmptyAndIsHidden) {
    put("");
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, UnreadableBytesAreKeptAsideAndNeverOverwritten) {
    // The length is given so that the final zero byte counts: 2 control bytes, 14 characters of
    // text and 2 closing bytes make 18.
    const std::string garbage("\x01\x02 not settings \xff\0", 18);
    put(garbage);
    EXPECT_FALSE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable")), garbage);

    // A second bad start keeps the first copy and puts the new bytes beside it.
    const std::string other = settings::encipherSettings("[zbt]\r\nk=v\r\n", "abcde");
    // These bytes are properly enciphered, but under another pass phrase than the one file uses,
    // so they count as unreadable too.
    put(other);
    EXPECT_FALSE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable")), garbage);
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable.2")), other);
}

TEST_F(SettingsFileTest, APlainFileWithoutTheModeKeyIsKeptAside) {
    const std::string plain = gbk("[zbt]\r\n特等奖=汽车\r\n");
    put(plain);
    EXPECT_FALSE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    // The first name is already taken by the copy, so unreadableCopyPath now answers with the next
    // free name, where nothing exists yet.
    EXPECT_EQ(platform::readFile(file.unreadableCopyPath()), std::nullopt);
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable")), plain);
}

TEST_F(SettingsFileTest, UnreadableCopyPathPicksTheFirstFreeName) {
    EXPECT_EQ(file.unreadableCopyPath(), dir.file("peizhi.a.unreadable"));
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a.unreadable"), "1"));
    EXPECT_EQ(file.unreadableCopyPath(), dir.file("peizhi.a.unreadable.2"));
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a.unreadable.2"), "2"));
    EXPECT_EQ(file.unreadableCopyPath(), dir.file("peizhi.a.unreadable.3"));
}

TEST_F(SettingsFileTest, EncipherInPlaceThenProbeRestoresTheText) {
    const std::string plain = gbk("[zbt]\r\n界面大小=窗口\r\n[jindu]\r\n计数1=3\r\n");
    put(plain);
    file.encipherInPlace();
    EXPECT_EQ(content(), settings::encipherSettings(plain, "wqnbx"));
    EXPECT_TRUE(platform::isHidden(path));
    // Values cannot be found while the text is enciphered; the file has to be probed before it is
    // read.
    EXPECT_EQ(file.readValue("zbt", "界面大小"), "");

    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, EncipherInPlaceKeepsAnEmptyFileEmpty) {
    put("");
    file.encipherInPlace();
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AnotherPassPhraseIsUsedBothWays) {
    // This object shares the path with the fixture's file but has its own pass phrase, which must
    // serve for enciphering and for the probe alike.
    settings::SettingsFile own(path, "abcde");
    const std::string plain = gbk("[zbt]\r\n界面大小=窗口\r\n");
    put(plain);
    own.encipherInPlace();
    EXPECT_EQ(content(), settings::encipherSettings(plain, "abcde"));
    EXPECT_TRUE(own.probeAndDecipher());
    EXPECT_EQ(content(), plain);
}

} // namespace
