#pragma once
// An open file held with an exclusive advisory lock (flock), which keeps out every other
// process that asks for the lock: a second instance of the program, our own tools.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ExclusiveFile {
  public:
    // Opens an existing file for reading and writing and locks it; nothing when the file does
    // not exist or another process holds the lock.
    static std::optional<ExclusiveFile> open(const std::string& path);
    // Locks a file already open for reading and writing, taking the descriptor over; nothing
    // (the descriptor closed, errno EWOULDBLOCK when another holds the lock) on failure.
    static std::optional<ExclusiveFile> lock(int fd);

    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    // The whole content, read through the locked descriptor from its start.
    std::optional<std::string> readAll() const;
    // Whether the whole content is `bytes`: read through the locked descriptor in pieces, so
    // that bytes read before the lock was taken can be checked without a second copy.
    bool holds(std::string_view bytes) const;
    // Releases the lock and closes the file; harmless when already closed.
    void close();
    bool isOpen() const { return fd_ >= 0; }

  private:
    explicit ExclusiveFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace platform
