/*
 * Reads a whole file through an open descriptor, into a string or into a huge-page buffer. Both
 * readers take the size from fstat as a first guess and go on until a read returns zero. Each read
 * passes its own offset through readAt, so the descriptor's file position is neither used nor
 * moved. A failed read discards what was gathered.
 */
#include "whole_file_read.h"

#include "huge_pages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ssize_t readAt(int fd, char* into, std::size_t size, std::size_t offset) {
    ssize_t n = 0;
    do {
        n = ::pread(fd, into, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

std::optional<std::string> readWholeFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    // The advice has to precede resize, which zero-fills the string and so touches its pages for
    // the first time.
    preferHugePages(content.data(), content.capacity());
    content.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t n = readAt(fd, content.data() + filled, content.size() - filled, filled);
        if (n < 0) {
            return std::nullopt;
        }
        // The file became shorter after fstat: the zero-filled rest is cut off.
        if (n == 0) {
            content.resize(filled);
            return content;
        }
        filled += static_cast<std::size_t>(n);
    }
    char more[65536];
    for (;;) {
        const ssize_t n = readAt(fd, more, sizeof more, filled);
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

std::optional<HugePageBuffer> readWholeFileInHugePages(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    // A byte of room beyond the size tells at once whether the file has grown since.
    constexpr std::size_t kGrowth = std::size_t(2) << 20;
    HugePageBuffer content(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
        // A read into no room would return 0 and pass for the end of the file, so a full buffer
        // first grows by 2 MiB.
        if (content.size() == content.capacity() &&
            !content.reserve(content.capacity() + kGrowth)) {
            return std::nullopt;
        }
        const ssize_t n = readAt(fd, content.data() + content.size(),
                                 content.capacity() - content.size(), content.size());
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        content.setSize(content.size() + static_cast<std::size_t>(n));
    }
}

} // namespace platform
