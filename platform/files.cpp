/*
 * Reads, replaces and moves whole files by path. writeFile carries the central sequence: create a
 * temporary file beside the target, fill and sync it, rename it over the target, then flush the
 * directory; a failure up to the rename removes the temporary file and leaves the target alone.
 * copyFile and setHidden write through it, while writeSyncedFile shares the filling step but
 * writes in place. The writers save errno around their clean-up calls, so that writeFailureReason
 * can be given the real cause.
 */
#include "files.h"

#include "descriptor_write.h"
#include "whole_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// Splits a path into its directory ("." when it has none) and its last component.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    // "/a" gives {"/", "a"}: without the special case the directory would be empty, and joinPath
    // would turn that into a relative name. "a/b" gives {"a", "b"}.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Creates a new file beside `path` that nobody else uses; its name starts with a dot so
// that a file manager does not show a leftover after a crash. The process and the thread
// keep writers apart; the attempt steps past a leftover of an earlier process.
int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    const auto [directory, name] = splitPath(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = joinPath(directory, "." + name + "." + std::to_string(::getpid()) + "." +
                                           std::to_string(::gettid()) + "." +
                                           std::to_string(attempt) + ".tmp");
        // O_EXCL makes the call fail with EEXIST when the name is taken, the one error worth
        // another attempt; any other is handed straight back.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes a rename durable: the directory entry itself is flushed.
void syncDirectoryOf(const std::string& path) {
    syncDirectory(splitPath(path).first);
}

// Writes the whole content into the open file, with the permissions of the file at
// `permissionsOf` when that exists (a replaced file keeps them), syncs and closes it.
bool fillAndSync(int fd, std::string_view bytes, const std::string& permissionsOf) {
    struct stat st {};
    // fchmod is not subject to the umask, so the old bits come over exactly; the mask drops the
    // file type, 0100644 becoming 0644. With no regular file there, the mode from creation stays.
    if (::stat(permissionsOf.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 07777);
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Captured before close, which may set errno itself. The close runs even after a failed write,
    // since this function owns the descriptor.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) {
        errno = writeError; // the caller reports why the write failed, not the close
    }
    return written && closed;
}

// Empty lines are kept, and a last line without a line end counts too: "a\n\nb" gives three lines,
// "a\n" one.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

std::string joinPath(std::string_view directory, std::string_view name) {
    if (directory.empty()) {
        return std::string(name);
    }
    std::string path(directory);
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string executablePath() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and does not report truncation: a completely filled buffer may
    // hold a cut path, so it counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(n));
    return path;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> content = readWholeFile(fd);
    ::close(fd);
    return content;
}

std::optional<HugePageBuffer> readLargeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<HugePageBuffer> content = readWholeFileInHugePages(fd);
    ::close(fd);
    return content;
}

bool writeFile(const std::string& path, std::string_view bytes) {
    std::string tempPath;
    const int fd = createTemporaryBeside(path, tempPath);
    if (fd < 0) {
        return false;
    }
    // `path` also supplies the permissions, as the old file stays in place until the rename.
    if (!fillAndSync(fd, bytes, path) || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        errno = error;
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

bool writeSyncedFile(const std::string& path, std::string_view bytes,
                     const std::string& permissionsOf) {
    // Opened under its final name, so earlier content is gone from here on, and a failure below
    // removes the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    if (!fillAndSync(fd, bytes, permissionsOf)) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked: if it takes 4 of 10, the view shrinks to the last
        // 6 and the loop goes on. An interrupted call took nothing and is repeated unchanged.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string writeFailureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "磁盘已满";
    case EROFS:
        return "磁盘是只读的";
    case EACCES:
    case EPERM:
        return "没有写入这个文件夹的权限";
    case EIO:
        return "磁盘读写出错";
    case ENOENT:
    case ENOTDIR:
        return "文件夹已不存在";
    default:
        return std::strerror(error);
    }
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Holds the whole content in memory. An unreadable source ends the call before `to` is touched,
// and an existing `to` keeps its own permissions instead of getting the source's.
bool copyFile(const std::string& from, const std::string& to) {
    const auto bytes = readFile(from);
    return bytes && writeFile(to, *bytes);
}

bool moveFile(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two errors can mean that the flag is not supported; others, EEXIST among them, are
    // final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without RENAME_NOREPLACE: a hard link fails just as well when `to` exists.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool makeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    struct stat st {};
    // errno is tested before stat can change it. EEXIST alone does not settle the matter, as the
    // name may belong to a file.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void setHidden(const std::string& path, bool hidden) {
    const auto [directory, name] = splitPath(path);
    const std::string listPath = joinPath(directory, ".hidden");
    const std::string list = readFile(listPath).value_or(std::string());
    std::vector<std::string> names = splitLines(list);
    bool listed = false;
    std::vector<std::string> kept;
    for (const auto& line : names) {
        if (line == name) {
            listed = true;
        } else {
            kept.push_back(line);
        }
    }
    // Already in the wanted state, so the list is not rewritten; this also keeps a name from being
    // added twice.
    if (listed == hidden) {
        return;
    }
    if (hidden) {
        kept.push_back(name);
    }
    if (kept.empty()) {
        // An emptied list is deleted instead of being left as a zero-byte file.
        removeFile(listPath);
        return;
    }
    std::string updated;
    for (const auto& line : kept) {
        updated += line;
        updated += '\n';
    }
    writeFile(listPath, updated);
}

bool isHidden(const std::string& path) {
    const auto [directory, name] = splitPath(path);
    const auto list = readFile(joinPath(directory, ".hidden"));
    if (!list) {
        return false;
    }
    for (const auto& line : splitLines(*list)) {
        if (line == name) {
            return true;
        }
    }
    return false;
}

} // namespace platform
