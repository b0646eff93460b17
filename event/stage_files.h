#pragma once
// The files of the run directory that the operator's menu and the settings panel change: the
// background picture, the music, the prize pictures; beside them the title file and the frame
// log. Paths are UTF-8; failures are not reported, as the stage shows what it then reads.
#include "platform/append_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace event {

// Level N's picture, relative to the run directory ("奖品图片/N.jpg").
std::string prizePicture(int level);

void copyBackgroundPicture(const std::string& runDirectory, const std::string& from);
void removeBackgroundPicture(const std::string& runDirectory);

// The music's folder, made when the operator opens the choice, also when it is cancelled.
void makeSoundDirectory(const std::string& runDirectory);
void copyMusic(const std::string& runDirectory, const std::string& from);

void makePrizePictureDirectory(const std::string& runDirectory);
void copyPrizePicture(const std::string& runDirectory, int level, const std::string& from);
void removePrizePicture(const std::string& runDirectory, int level);

// The title file takes the new main title only when it is there; it is never created.
void rewriteTitleFile(const std::string& path, std::string_view title);

// One frame time in microseconds per line, CR LF, replacing the file.
void writeFrameLog(const std::string& path, std::span<const long long> frameTimesUs);

// The frame log of the check-in wall, which is shown for hours: started empty, its times
// appended as they come and never synced (a lost tail costs a measurement, nothing more).
std::optional<platform::AppendFile> startFrameLog(const std::string& path);
void appendFrameLog(platform::AppendFile& log, std::span<const long long> frameTimesUs);

} // namespace event
