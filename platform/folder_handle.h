#pragma once
// A folder held open by a descriptor, and the files below it reached only through it. No
// symbolic link below the folder is ever followed (a name's every part is opened with
// O_NOFOLLOW), so a folder prepared with links cannot turn a write, a rename or a removal
// into one somewhere else. Names are relative and may reach subfolders ("历史抽奖记录/x").
#include "platform/exclusive_file.h"
#include "platform/folder_snapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What tells one folder from another, a copy of it included.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

class FolderHandle {
  public:
    // The folder at `path` (the path itself may pass through links); nothing, errno set, when
    // it is not a folder that can be opened.
    static std::optional<FolderHandle> open(const std::string& path);
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    // A second handle on the same folder.
    std::optional<FolderHandle> duplicate() const;
    FolderIdentity identity() const;

    // A subfolder; nothing when it is missing, a link or not a folder.
    std::optional<FolderHandle> subfolder(std::string_view name) const;
    // Creates a subfolder one level down; true when a real folder is there afterwards.
    bool makeSubfolder(std::string_view name) const;

    // A regular file, opened for reading; nothing when it is missing, a link or anything else.
    std::optional<OpenedFile> openFile(std::string_view name) const;
    std::optional<std::string> readFile(std::string_view name) const;
    // Whether anything (a link included) has that name.
    bool exists(std::string_view name) const;
    // The names of the folder's own entries, "." and ".." left out.
    std::vector<std::string> entries() const;

    // Writes the whole content to a new file of that name (a leftover of the name, link or
    // file, is removed first), with the permissions of the regular file `permissionsOf` when
    // there is one, and syncs it. False with errno set on failure.
    bool writeSynced(std::string_view name, std::string_view bytes,
                     std::string_view permissionsOf) const;
    // Replaces the file in one step: written aside, synced, renamed over it.
    bool writeFile(std::string_view name, std::string_view bytes) const;
    // Renames `from` over `to` (a link at `to` is replaced, never followed).
    bool rename(std::string_view from, std::string_view to) const;
    // Removes the entry (a link is removed itself); a missing one counts as removed.
    bool remove(std::string_view name) const;
    // Flushes the entries of the folder, or of its subfolder `name`.
    void sync(std::string_view name = {}) const;

    // The lock a program running in this folder holds on `name` (flock), taken without
    // waiting. A missing lock file is made with `createWith` when given, so that a program
    // started there meanwhile finds it taken.
    enum class LockState { Taken, HeldElsewhere, Unavailable };
    struct Lock {
        LockState state = LockState::Unavailable;
        std::optional<ExclusiveFile> file;
    };
    Lock tryLock(std::string_view name, std::optional<std::string_view> createWith) const;

  private:
    explicit FolderHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The identity of the folder at `path` (links followed); nothing when there is none.
std::optional<FolderIdentity> folderIdentity(const std::string& path);
// The absolute path with every link and "." or ".." resolved; nothing when it does not exist.
std::optional<std::string> canonicalPath(const std::string& path);
// Whether canonical `inner` is `outer` or lies below it.
bool isWithin(std::string_view inner, std::string_view outer);

} // namespace platform
