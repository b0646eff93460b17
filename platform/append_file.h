#pragma once
// A record that only grows, line by line, and whose lines are durable once `sync` returns:
// appended with O_APPEND, flushed with fdatasync. Several appends may share one sync.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AppendFile {
  public:
    // Opens the file for appending, creating it when missing; nothing when it cannot be
    // opened.
    static std::optional<AppendFile> open(const std::string& path);

    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    bool append(std::string_view bytes);
    // True when everything appended so far is on the disk.
    bool sync();

  private:
    explicit AppendFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace platform
