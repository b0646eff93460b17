/*
 * Ties a flock to the life of one descriptor: open() hands its descriptor to lock(), and the
 * object that ends up with fd_ closes it. A moved-from or closed object has fd_ at -1, and both
 * readers then report failure instead of trying to read.
 */
#include "exclusive_file.h"

#include "whole_file_read.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

std::optional<ExclusiveFile> ExclusiveFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return lock(fd);
}

std::optional<ExclusiveFile> ExclusiveFile::lock(int fd) {
    // flock belongs to the open file description, so a second open() of the same file, in
    // this process or another, is refused as well.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // close() may overwrite errno, which tells a held lock (EWOULDBLOCK) from other failures.
        const int error = errno;
        ::close(fd);
        errno = error;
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

bool ExclusiveFile::holds(std::string_view bytes) const {
    if (fd_ < 0) {
        return false;
    }
    std::vector<char> piece(std::size_t(1) << 20);
    std::size_t offset = 0;
    for (;;) {
        const ssize_t n = readAt(fd_, piece.data(), piece.size(), offset);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            // End of file: what was read matched so far, but the file may still be shorter than
            // `bytes`.
            return offset == bytes.size();
        }
        const auto size = static_cast<std::size_t>(n);
        // The length is tested first so that memcmp stays inside `bytes`: with 10 expected, 8
        // matched and 4 just read, 12 > 10 ends it.
        if (offset + size > bytes.size() ||
            std::memcmp(piece.data(), bytes.data() + offset, size) != 0) {
            return false;
        }
        offset += size;
    }
}

std::optional<std::string> ExclusiveFile::readAll() const {
    if (fd_ < 0) {
        return std::nullopt;
    }
    return readWholeFile(fd_);
}

void ExclusiveFile::close() {
    if (fd_ >= 0) {
        // Closing the only descriptor of the description releases the lock.
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace platform
