// The manual page of the stage names every file the program keeps in a run directory.
#include "event/audit_log.h"
#include "event/record_files.h"
#include "settings/settings_file.h"
#include "stage/run_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string page(const char* name) {
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR "/packaging/") + name);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ManualPages, TheStagePageNamesEveryFileOfARunDirectory) {
    const std::string text = page("quorvane.1");
    ASSERT_FALSE(text.empty());
    namespace files = screen::files;
    for (const std::string_view name : {files::instanceLock,
                                        files::settings,
                                        files::candidateList,
                                        files::background,
                                        files::music,
                                        files::startEnglish,
                                        files::stopEnglish,
                                        files::startChinese,
                                        files::stopChinese,
                                        files::prizePictureDirectory,
                                        settings::kAuditFile,
                                        settings::kResultsFile,
                                        settings::kProgressFile,
                                        settings::kHistoryDirectory,
                                        settings::kSettingsFile,
                                        std::string_view("cjini.txt"),
                                        std::string_view("wav/结束.mp3"),
                                        std::string_view("未中奖名单.txt"),
                                        std::string_view("底图_bak.jpg"),
                                        std::string_view("peizhi.a.unreadable")}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

TEST(ManualPages, TheDrawPageNamesTheFilesItReadsAndWrites) {
    const std::string text = page("quorvane-draw.1");
    ASSERT_FALSE(text.empty());
    for (const std::string_view name :
         {settings::kSettingsFile, settings::kResultsFile, settings::kProgressFile,
          settings::kAuditFile, std::string_view("抽奖号码库.txt")}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

} // namespace
