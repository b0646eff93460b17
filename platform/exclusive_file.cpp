#include "exclusive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

std::optional<ExclusiveFile> ExclusiveFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // flock belongs to the open file description, so a second open() of the same file, in
    // this process or another, is refused as well.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return ExclusiveFile(fd);
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ExclusiveFile::~ExclusiveFile() {
    close();
}

std::optional<std::string> ExclusiveFile::readAll() const {
    if (fd_ < 0) {
        return std::nullopt;
    }
    // Read straight into a string of the file's size: growing it chunk by chunk would copy a
    // list of tens of megabytes several times and hold two copies at once.
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    const auto readAt = [this](char* into, std::size_t size, std::size_t offset) {
        ssize_t n = 0;
        do {
            n = ::pread(fd_, into, size, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        return n;
    };
    while (filled < content.size()) {
        const ssize_t n = readAt(content.data() + filled, content.size() - filled, filled);
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            content.resize(filled);
            return content;
        }
        filled += static_cast<std::size_t>(n);
    }
    // The file may have grown since fstat.
    char more[65536];
    for (;;) {
        const ssize_t n = readAt(more, sizeof more, filled);
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        content.append(more, static_cast<std::size_t>(n));
        filled += static_cast<std::size_t>(n);
    }
}

void ExclusiveFile::close() {
    if (fd_ >= 0) {
        // Closing the only descriptor of the description releases the lock.
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace platform
