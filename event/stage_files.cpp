/*
 * Puts the run directory in front of a fixed file name and hands the path to one platform call
 * that copies, removes or makes what is there. The copies take their target name from the
 * settings, not from the source, so a new choice lands on the path of the old one. The frame log
 * has two ways in, a whole file at once or a start followed by appends, and both share one line
 * format.
 */
#include "stage_files.h"

#include "platform/files.h"
#include "settings/file_names.h"

namespace event {
namespace {

std::string runFile(const std::string& runDirectory, std::string_view name) {
    return platform::joinPath(runDirectory, name);
}

// Sixteen bytes a line hold 14 digits and the CR LF, so 16667 with its 7 bytes fits without
// growing the text. No times give an empty text.
std::string frameLines(std::span<const long long> frameTimesUs) {
    std::string text;
    text.reserve(frameTimesUs.size() * 16);
    for (const long long time : frameTimesUs) {
        text.append(std::to_string(time));
        text.append("\r\n");
    }
    return text;
}

} // namespace

// Copying and removing both build their path here, so they agree on the file. The name ends in
// .jpg whatever the source was called.
std::string prizePicture(int level) {
    return std::string(settings::files::prizePictureDirectory) + "/" + std::to_string(level) +
           ".jpg";
}

void copyBackgroundPicture(const std::string& runDirectory, const std::string& from) {
    platform::copyFile(from, runFile(runDirectory, settings::files::background));
}

void removeBackgroundPicture(const std::string& runDirectory) {
    platform::removeFile(runFile(runDirectory, settings::files::background));
}

void makeSoundDirectory(const std::string& runDirectory) {
    platform::makeDirectory(runFile(runDirectory, settings::files::soundDirectory));
}

void copyMusic(const std::string& runDirectory, const std::string& from) {
    platform::copyFile(from, runFile(runDirectory, settings::files::music));
}

void makePrizePictureDirectory(const std::string& runDirectory) {
    platform::makeDirectory(runFile(runDirectory, settings::files::prizePictureDirectory));
}

void copyPrizePicture(const std::string& runDirectory, int level, const std::string& from) {
    platform::copyFile(from, runFile(runDirectory, prizePicture(level)));
}

void removePrizePicture(const std::string& runDirectory, int level) {
    platform::removeFile(runFile(runDirectory, prizePicture(level)));
}

void rewriteTitleFile(const std::string& path, std::string_view title) {
    if (platform::fileExists(path)) {
        platform::writeFile(path, title);
    }
}

void writeFrameLog(const std::string& path, std::span<const long long> frameTimesUs) {
    platform::writeFile(path, frameLines(frameTimesUs));
}

std::optional<platform::AppendFile> startFrameLog(const std::string& path) {
    // Removed first, since opening for append would keep an earlier run's times ahead of the new
    // ones.
    platform::removeFile(path);
    return platform::AppendFile::open(path);
}

void appendFrameLog(platform::AppendFile& log, std::span<const long long> frameTimesUs) {
    log.append(frameLines(frameTimesUs));
}

} // namespace event
