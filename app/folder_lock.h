#pragma once
// An event folder has one writer at a time: every command of quorvane-draw that changes a run
// directory takes the instance lock the stage holds (config.ini) before it reads, finishes or
// creates anything else there.
#include "platform/exclusive_file.h"

#include <optional>
#include <string>

// The run directory's instance lock, to be held until the command ends; nothing when a stage
// or another command holds it, or it cannot be made, with the reason on standard error.
std::optional<platform::ExclusiveFile> lockEventFolder(const std::string& runDirectory);
