#pragma once
// Reading another folder's files as they stand at one moment, and telling why a folder cannot
// take a copy. Every record file is replaced by a rename, never rewritten in place, so a file
// opened now keeps the content it had now, however long it takes to read it afterwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What identifies one version of a file: a rewrite gives another inode or time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

class OpenedFile {
  public:
    // Nothing when the path is not a readable regular file.
    static std::optional<OpenedFile> open(const std::string& path);
    // Takes over an open descriptor; nothing (the descriptor closed) when it is not a regular
    // file.
    static std::optional<OpenedFile> adopt(int fd);
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    const FileIdentity& identity() const { return identity_; }
    // The whole content as it was when opened; nothing on a read error.
    std::optional<std::string> readAll() const;

  private:
    OpenedFile(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}
    int fd_ = -1;
    FileIdentity identity_;
};

// The names of the regular files in a directory, without dot-named ones; none when it cannot
// be read.
std::vector<std::string> regularFilesIn(const std::string& directory);

// The size of a regular file, or nothing.
std::optional<std::uint64_t> regularFileSize(const std::string& path);

enum class FolderProblem { None, Missing, NotFolder, ReadOnly, Full };
// Why `directory` cannot take `neededBytes` of new files, as far as can be told beforehand.
FolderProblem folderProblem(const std::string& directory, std::uint64_t neededBytes);

// Both paths name the same existing directory (links and mounts followed).
bool sameFolder(const std::string& a, const std::string& b);

} // namespace platform
