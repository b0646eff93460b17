/*
 * Passes texts straight to the platform's file functions, touching neither the audit log nor the
 * mirror.
 */
#include "exports.h"

#include "platform/files.h"
#include "settings/file_names.h"

namespace event {

std::string exportResultsText(const std::string& runDirectory, std::string_view resultsText) {
    const std::string path = platform::joinPath(runDirectory, settings::files::results);
    platform::removeFile(path);
    platform::writeFile(path, resultsText);
    // Returned even after a failed write, so the path alone does not show that the file exists.
    return path;
}

void removeNonWinnerList(const std::string& runDirectory) {
    platform::removeFile(platform::joinPath(runDirectory, settings::files::nonWinners));
}

bool saveText(const std::string& path, std::string_view bytes) {
    return platform::writeFile(path, bytes);
}

} // namespace event
