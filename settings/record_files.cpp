/*
 * Stores and reloads the state of a draw, split between two text files in the run directory and
 * eight counts that go through SettingsFile. writeProgress and readResume must agree on the same
 * paths and count keys. The SettingsFile is held by reference, so it must outlive this object.
 */
#include "record_files.h"

#include "core/number_text.h"
#include "platform/files.h"
#include "settings_keys.h"

namespace settings {

RecordFiles::RecordFiles(std::string runDirectory, SettingsFile& settings)
    : runDirectory_(std::move(runDirectory)), settings_(settings) {}

std::string RecordFiles::resultsPath() const {
    return platform::joinPath(runDirectory_, kResultsFile);
}

std::string RecordFiles::progressPath() const {
    return platform::joinPath(runDirectory_, kProgressFile);
}

void RecordFiles::writeResults(const std::string& resultsText) {
    // A failed write is skipped: the text in memory is written whole at the next occasion.
    platform::writeFile(resultsPath(), resultsText);
}

void RecordFiles::writeProgress(const std::string& progressText,
                                const std::array<int, 8>& drawnCounts) {
    platform::writeFile(progressPath(), progressText);
    // Each count is a separate read and rewrite of the settings file, eight for one call, made
    // after the progress text is written.
    for (std::size_t i = 0; i < drawnCounts.size(); ++i) {
        settings_.writeValue(keys::jindu, keys::drawnCount[i], std::to_string(drawnCounts[i]));
    }
}

bool RecordFiles::progressExists() const {
    return platform::fileExists(progressPath());
}

ResumeData RecordFiles::readResume() const {
    ResumeData data;
    for (std::size_t i = 0; i < data.drawnCounts.size(); ++i) {
        data.drawnCounts[i] =
            core::readInteger(settings_.readValue(keys::jindu, keys::drawnCount[i]));
    }
    // A results or progress file that cannot be read becomes empty text; callers needing to know
    // whether progress was stored ask progressExists.
    data.results = platform::readFile(resultsPath()).value_or(std::string());
    data.progress = platform::readFile(progressPath()).value_or(std::string());
    return data;
}

// Only trailing zero units are dropped, and numbers are not padded: 19:05:00 gives "19时5分",
// 19:00:07 keeps its zero as "19时0分7秒", and midnight leaves the date alone.
std::string historyFileName(int year, int month, int day, int hour, int minute, int second) {
    std::string name =
        std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
    if (second != 0) {
        name += std::to_string(hour) + "时" + std::to_string(minute) + "分" +
                std::to_string(second) + "秒";
    } else if (minute != 0) {
        name += std::to_string(hour) + "时" + std::to_string(minute) + "分";
    } else if (hour != 0) {
        name += std::to_string(hour) + "时";
    }
    return name + std::string(kResultsFile);
}

} // namespace settings
