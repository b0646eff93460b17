/*
 * Wraps an open descriptor together with the identity taken from it at that moment, and answers
 * questions about paths with plain stat calls. Opening by path and taking over a descriptor both
 * pass through the same fstat check, so an OpenedFile is made only for a regular file. Its
 * recorded size then fixes how much a later read returns. The free functions share no state and
 * look at the disk anew on each call.
 */
#include "folder_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::optional<OpenedFile> OpenedFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return adopt(fd);
}

std::optional<OpenedFile> OpenedFile::adopt(int fd) {
    struct stat info {};
    // Asking the descriptor, not the path, describes the file really opened, even if the path was
    // renamed over since. The descriptor is owned from here on: a caller must not close it after a
    // failure.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const FileIdentity identity{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    return OpenedFile(fd, identity);
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept : fd_(other.fd_), identity_(other.identity_) {
    // A descriptor of -1 marks the moved-from object, so that its destructor does not close the
    // file a second time.
    other.fd_ = -1;
}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        identity_ = other.identity_;
        other.fd_ = -1;
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<std::string> OpenedFile::readAll() const {
    std::string bytes(identity_.size, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread takes its own offset and leaves the descriptor's position alone, so the content
        // can be read repeatedly. A short read just continues: of 10 bytes with 4 done, the next
        // call asks for 6 at offset 4.
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file before the recorded size also counts as failure; a partial content is never
        // returned.
        if (n <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::vector<std::string> regularFilesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // Flag 0 follows links, so a link to a regular file is listed too.
        if (!name.starts_with('.') && ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 &&
            S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

FolderProblem folderProblem(const std::string& directory, std::uint64_t neededBytes) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        return FolderProblem::Missing;
    }
    if (!S_ISDIR(info.st_mode)) {
        return FolderProblem::NotFolder;
    }
    if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        return FolderProblem::ReadOnly;
    }
    struct statvfs space {};
    if (::statvfs(directory.c_str(), &space) == 0) {
        if ((space.f_flag & ST_RDONLY) != 0) {
            return FolderProblem::ReadOnly;
        }
        // Free space is blocks times fragment size: 1000 blocks of 4096 bytes hold 4,096,000, and
        // a need of exactly that passes.
        if (static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < neededBytes) {
            return FolderProblem::Full;
        }
    }
    return FolderProblem::None;
}

bool sameFolder(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace platform
