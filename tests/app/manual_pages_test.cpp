// The manual page of the stage names every file the program keeps in a run directory.
#include "event/audit_log.h"
#include "event/record_files.h"
#include "settings/file_names.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A page that cannot be opened gives an empty string, not an error, so each test first asserts
// that the text is not empty.
std::string page(const char* name) {
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR "/packaging/") + name);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ManualPages, TheStagePageNamesEveryFileOfARunDirectory) {
    const std::string text = page("quorvane.1");
    ASSERT_FALSE(text.empty());
    // Most names come from the program's own constants, so renaming a file there fails this test
    // until the page follows. The literals at the end are names spelled out here by hand.
    for (const std::string_view name :
         {settings::files::instanceLock,    settings::files::settingsFile,
          settings::files::candidateList,   settings::files::background,
          settings::files::music,           settings::files::startEnglish,
          settings::files::stopEnglish,     settings::files::startChinese,
          settings::files::stopChinese,     settings::files::prizePictureDirectory,
          settings::files::auditLog,        settings::files::results,
          settings::files::progress,        event::kHistoryDirectory,
          settings::files::settingsFile,    std::string_view("cjini.txt"),
          std::string_view("wav/结束.mp3"), std::string_view("未中奖名单.txt"),
          std::string_view("底图_bak.jpg"), std::string_view("peizhi.a.unreadable")}) {
        // A plain substring search: the section does not matter. EXPECT lets the loop go on, so
        // one run reports all missing names.
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

// The same check for the draw command, with the shorter set of files its page has to mention.
TEST(ManualPages, TheDrawPageNamesTheFilesItReadsAndWrites) {
    const std::string text = page("quorvane-draw.1");
    ASSERT_FALSE(text.empty());
    for (const std::string_view name :
         {settings::files::settingsFile, settings::files::results, settings::files::progress,
          settings::files::auditLog, std::string_view("抽奖号码库.txt")}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

} // namespace
