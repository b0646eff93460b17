#pragma once
// What a front end does first with its run directory: keeps out a second instance, and lands
// whole a draw, exit or initialization that a power cut interrupted.
#include "platform/exclusive_file.h"

#include <optional>
#include <string>

namespace event {

// The instance lock "config.ini", written with "config" only when it is missing and then held
// locked for the life of the process. Nothing when another process holds it.
std::optional<platform::ExclusiveFile> takeInstanceLock(const std::string& runDirectory);

// Finishes a commit a power cut left half done, before anything is read.
void finishInterruptedCommit(const std::string& runDirectory);

} // namespace event
