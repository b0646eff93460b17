#pragma once
// The draw records beside the program: 抽奖结果.txt (the results), 进度.a (the drawn entries)
// and the drawn counts in section jindu of peizhi.a. Always written whole.
#include "core/stage.h"
#include "settings_file.h"

#include <array>
#include <string>

namespace settings {

inline constexpr std::string_view kResultsFile = "抽奖结果.txt";
inline constexpr std::string_view kProgressFile = "进度.a";
inline constexpr std::string_view kHistoryDirectory = "历史抽奖记录";

struct ResumeData {
    std::array<int, 8> drawnCounts{};
    std::string results;
    std::string progress;
};

class RecordFiles : public core::DrawRecords {
  public:
    RecordFiles(std::string runDirectory, SettingsFile& settings);

    void writeResults(const std::string& resultsText) override;
    void writeProgress(const std::string& progressText,
                       const std::array<int, 8>& drawnCounts) override;

    bool progressExists() const;
    ResumeData readResume() const;

    std::string resultsPath() const;
    std::string progressPath() const;

  private:
    std::string runDirectory_;
    SettingsFile& settings_;
};

// "2020年3月8日19时5分7秒抽奖结果.txt" and its shorter forms when the time ends in zeros (UTF-8).
std::string historyFileName(int year, int month, int day, int hour, int minute, int second);

} // namespace settings
