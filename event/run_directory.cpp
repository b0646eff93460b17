#include "run_directory.h"

#include "platform/file_commit.h"
#include "platform/files.h"
#include "settings/file_names.h"

namespace event {

// Rewriting an existing lock file would replace it under a running instance's lock (files are
// written by renaming a new file over the old one) and let a second instance in.
std::optional<platform::ExclusiveFile> takeInstanceLock(const std::string& runDirectory) {
    const std::string path = platform::joinPath(runDirectory, settings::files::instanceLock);
    if (!platform::fileExists(path)) {
        platform::writeFile(path, "config");
    }
    return platform::ExclusiveFile::open(path);
}

void finishInterruptedCommit(const std::string& runDirectory) {
    platform::finishInterruptedCommit(runDirectory);
}

} // namespace event
