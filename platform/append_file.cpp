/*
 * Owns one descriptor for an append-only file and closes it exactly once, moves included. Lines go
 * out through append and count as durable only after sync succeeds.
 */
#include "append_file.h"

#include "descriptor_write.h"
#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

std::optional<AppendFile> AppendFile::open(const std::string& path) {
    // Asked before opening, because O_CREAT would make the file exist either way.
    const bool existed = fileExists(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return std::nullopt;
    }
    if (!existed) {
        // A new file's directory entry must survive a power cut as well as its lines.
        const auto slash = path.rfind('/');
        // For "log/a.txt" this syncs "log"; a bare "a.txt" has no slash and syncs the current
        // directory.
        syncDirectory(slash == std::string::npos ? "." : path.substr(0, slash));
    }
    return AppendFile(fd);
}

// The source is left with -1, so its destructor closes nothing.
AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool AppendFile::append(std::string_view bytes) {
    return writeAll(fd_, bytes);
}

bool AppendFile::sync() {
    return ::fdatasync(fd_) == 0;
}

} // namespace platform
