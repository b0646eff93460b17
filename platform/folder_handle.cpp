/*
 * Works on files below one open directory by descriptor, so the folder stays the same one even if
 * its path is renamed or replaced meanwhile. A name such as "a/b" goes through openParent, which
 * hands back the descriptor of the last folder plus the final part; the *at calls then act on that
 * part alone. writeFile builds on writeSynced and rename, and tryLock passes its descriptor on to
 * ExclusiveFile. The free functions at the end work on ordinary paths instead.
 */
#include "folder_handle.h"

#include "descriptor_write.h"
#include "whole_file_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// O_NOFOLLOW applies just to the last component of a path, which suffices because openat is given
// a single part at a time.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            // This runs on the way out of failing functions, so close must not replace the errno
            // they are reporting.
            const int error = errno;
            ::close(fd_);
            errno = error;
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_;
};

// One part of a name: neither empty nor a step up or in place.
bool plainPart(std::string_view part) {
    return !part.empty() && part != "." && part != "..";
}

// The folder that holds `name`, opened part by part without following links, and the last
// part in `leaf`; -1 (errno set) when a part is missing, a link or not a folder.
int openParent(int fd, std::string_view name, std::string& leaf) {
    // A duplicate, because the loop closes each folder it leaves and must not close the caller's.
    // It also means that a name without a slash returns a descriptor the caller owns, like any
    // other.
    Descriptor current(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0) {
        return -1;
    }
    // For "a/b/c" the loop opens "a", then "b" within it, and leaves "c" as the leaf. A leading or
    // doubled slash yields an empty part and ends in EINVAL.
    for (auto slash = name.find('/'); slash != name.npos; slash = name.find('/')) {
        const std::string part(name.substr(0, slash));
        if (!plainPart(part)) {
            errno = EINVAL;
            return -1;
        }
        Descriptor next(::openat(current.get(), part.c_str(), kFolderFlags));
        if (next.get() < 0) {
            return -1;
        }
        current.reset(next.release());
        name.remove_prefix(slash + 1);
    }
    if (!plainPart(name)) {
        errno = EINVAL;
        return -1;
    }
    leaf = name;
    return current.release();
}

} // namespace

std::optional<FolderHandle> FolderHandle::open(const std::string& path) {
    // No O_NOFOLLOW here: the folder itself may be reached through a link, while folders below it
    // may not.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return FolderHandle(fd);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<FolderHandle> FolderHandle::duplicate() const {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    return FolderHandle(fd);
}

FolderIdentity FolderHandle::identity() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return {};
    }
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FolderHandle> FolderHandle::subfolder(std::string_view name) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    if (parent.get() < 0) {
        return std::nullopt;
    }
    const int fd = ::openat(parent.get(), leaf.c_str(), kFolderFlags);
    if (fd < 0) {
        return std::nullopt;
    }
    return FolderHandle(fd);
}

bool FolderHandle::makeSubfolder(std::string_view name) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    if (parent.get() < 0) {
        return false;
    }
    // EEXIST does not say what is there; the subfolder call below accepts a folder and refuses a
    // file or a link.
    if (::mkdirat(parent.get(), leaf.c_str(), 0777) != 0 && errno != EEXIST) {
        return false;
    }
    return subfolder(name).has_value();
}

std::optional<OpenedFile> FolderHandle::openFile(std::string_view name) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    if (parent.get() < 0) {
        return std::nullopt;
    }
    const int fd = ::openat(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return OpenedFile::adopt(fd);
}

std::optional<std::string> FolderHandle::readFile(std::string_view name) const {
    const auto file = openFile(name);
    return file ? file->readAll() : std::nullopt;
}

bool FolderHandle::exists(std::string_view name) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    struct stat info {};
    // The entry itself is examined, so a dangling link or a folder counts as existing, unlike with
    // fileExists, which follows links and wants a regular file.
    return parent.get() >= 0 &&
           ::fstatat(parent.get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> FolderHandle::entries() const {
    std::vector<std::string> names;
    // closedir also closes the descriptor given to fdopendir, so a duplicate is handed over. It
    // shares its read position with fd_, hence the rewind: without it a second call would start at
    // the end left by the first.
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

bool FolderHandle::writeSynced(std::string_view name, std::string_view bytes,
                               std::string_view permissionsOf) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    if (parent.get() < 0) {
        return false;
    }
    // O_EXCL: nothing already under the name, a link included, is ever opened; a leftover is
    // removed and the file made anew.
    const auto create = [&] {
        return ::openat(parent.get(), leaf.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    };
    Descriptor file(create());
    // Tried once more at most. unlinkat with flag 0 removes a link itself but refuses a folder, in
    // which case the descriptor stays -1 and the call fails.
    if (file.get() < 0 && errno == EEXIST && ::unlinkat(parent.get(), leaf.c_str(), 0) == 0) {
        file.reset(create());
    }
    if (file.get() < 0) {
        return false;
    }
    std::string modelLeaf;
    // A missing model is no failure: the new file then keeps its creation mode, normally 0666 less
    // the umask. A link at that name is not followed and lends no permissions.
    const Descriptor modelParent(openParent(fd_, permissionsOf, modelLeaf));
    struct stat model {};
    if (modelParent.get() >= 0 &&
        ::fstatat(modelParent.get(), modelLeaf.c_str(), &model, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(model.st_mode)) {
        ::fchmod(file.get(), model.st_mode & 07777);
    }
    const bool written = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    // Closed by hand to learn the result, which the destructor ignores; release() prevents a
    // second close.
    const bool closed = ::close(file.release()) == 0;
    if (!(written && closed)) {
        const int error = errno;
        ::unlinkat(parent.get(), leaf.c_str(), 0);
        errno = error;
        return false;
    }
    return true;
}

bool FolderHandle::writeFile(std::string_view name, std::string_view bytes) const {
    // The process and the thread name the file aside: a thread has one at a time, and it is
    // renamed or removed before this returns.
    const auto slash = name.rfind('/');
    const std::string folder(slash == name.npos ? std::string_view() : name.substr(0, slash + 1));
    // For "a/b", process 12 and thread 13 this is "a/.b.12.13.tmp": in the target's own folder, so
    // that the rename can replace the target in one step.
    const std::string aside = folder + "." + std::string(name.substr(folder.size())) + "." +
                              std::to_string(::getpid()) + "." + std::to_string(::gettid()) +
                              ".tmp";
    if (!writeSynced(aside, bytes, name) || !rename(aside, name)) {
        const int error = errno;
        remove(aside);
        errno = error;
        return false;
    }
    sync(folder);
    return true;
}

bool FolderHandle::rename(std::string_view from, std::string_view to) const {
    std::string fromLeaf;
    std::string toLeaf;
    const Descriptor fromParent(openParent(fd_, from, fromLeaf));
    if (fromParent.get() < 0) {
        return false;
    }
    const Descriptor toParent(openParent(fd_, to, toLeaf));
    if (toParent.get() < 0) {
        return false;
    }
    return ::renameat(fromParent.get(), fromLeaf.c_str(), toParent.get(), toLeaf.c_str()) == 0;
}

bool FolderHandle::remove(std::string_view name) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    if (parent.get() < 0) {
        // With a folder on the way missing, the file cannot exist either, so it counts as removed;
        // a link or a file on the way is a failure.
        return errno == ENOENT;
    }
    return ::unlinkat(parent.get(), leaf.c_str(), 0) == 0 || errno == ENOENT;
}

void FolderHandle::sync(std::string_view name) const {
    if (name.empty()) {
        ::fsync(fd_);
    } else if (const auto folder = subfolder(name)) {
        folder->sync();
    }
}

FolderHandle::Lock FolderHandle::tryLock(std::string_view name,
                                         std::optional<std::string_view> createWith) const {
    std::string leaf;
    const Descriptor parent(openParent(fd_, name, leaf));
    if (parent.get() < 0) {
        return {};
    }
    int fd = ::openat(parent.get(), leaf.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    // Creation is separate from the first open so that `createWith` goes only into a file this
    // call made; existing content is left alone.
    if (fd < 0 && errno == ENOENT && createWith) {
        fd = ::openat(parent.get(), leaf.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 && !writeAll(fd, *createWith)) {
            ::close(fd);
            return {};
        }
    }
    if (fd < 0) {
        return {};
    }
    // lock owns fd from here on, closes it on failure and keeps errno for the test below.
    auto file = ExclusiveFile::lock(fd);
    if (!file) {
        return {errno == EWOULDBLOCK ? LockState::HeldElsewhere : LockState::Unavailable, {}};
    }
    return {LockState::Taken, std::move(file)};
}

std::optional<FolderIdentity> folderIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return FolderIdentity{static_cast<std::uint64_t>(info.st_dev),
                          static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<std::string> canonicalPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

bool isWithin(std::string_view inner, std::string_view outer) {
    if (!inner.starts_with(outer)) {
        return false;
    }
    // A shared prefix counts only at a part boundary: "/a/bc" starts with "/a/b" but is not within
    // it, while "/a/b/c" is. An outer ending in a slash, such as "/", already stops at one. The
    // comparison is purely textual, so both paths need the same canonical form.
    return inner.size() == outer.size() || outer.ends_with('/') || inner[outer.size()] == '/';
}

} // namespace platform
