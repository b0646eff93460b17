#pragma once
// Whole-file operations on the run directory's files. Paths are UTF-8. No operation throws;
// failures are reported by the return value and the program goes on (nothing is lost because
// the texts in memory are always written whole at the next occasion).
#include "platform/huge_pages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string joinPath(std::string_view directory, std::string_view name);

bool fileExists(const std::string& path);
// The running program's own file, links resolved; empty when the system does not say.
std::string executablePath();
std::optional<std::uint64_t> fileSize(const std::string& path);

// The whole content, or nothing when the file cannot be read.
std::optional<std::string> readFile(const std::string& path);
// The same into huge-page memory that is not zero-filled first, for a list of tens of megabytes.
std::optional<HugePageBuffer> readLargeFile(const std::string& path);

// Writes a temporary file beside the target, syncs it and renames it over the target, so a
// crash leaves either the old or the new content, never a torn file.
bool writeFile(const std::string& path, std::string_view bytes);

// Writes the whole content to `path` itself (replacing a leftover of that name) with the
// permissions of the file at `permissionsOf` when it exists, and syncs it. For staging a
// content that is renamed into place later.
bool writeSyncedFile(const std::string& path, std::string_view bytes,
                     const std::string& permissionsOf);

// Why a write failed, in the operator's words (UTF-8): the disk full, read-only, no permission,
// a device error, or the system's own description of `error` (an errno value).
std::string writeFailureReason(int error);

// Flushes a directory's entries, so that renames and removals in it survive a power cut.
void syncDirectory(const std::string& directory);

// Copies a file's bytes to `to`, replacing it (atomically, as writeFile).
bool copyFile(const std::string& from, const std::string& to);

// Renames `from` to `to`; fails when `to` already exists.
bool moveFile(const std::string& from, const std::string& to);

// Removes a file; true when it is gone afterwards (a missing file counts as removed).
bool removeFile(const std::string& path);

// Creates a directory; true when it exists afterwards.
bool makeDirectory(const std::string& path);

// The hidden attribute: the file's name listed in its directory's ".hidden" file, as Linux
// file managers read it.
void setHidden(const std::string& path, bool hidden);
bool isHidden(const std::string& path);

} // namespace platform
