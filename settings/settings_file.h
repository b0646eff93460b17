#pragma once
// peizhi.a: every persistent setting. Read and written one key at a time, each call going to
// the file (written whole and atomically). Section and key names are given in UTF-8 (they are
// the program's own words); values are GBK, as stored.
#include <string>
#include <string_view>

namespace settings {

class SettingsFile {
  public:
    explicit SettingsFile(std::string path, std::string passPhrase = {});

    const std::string& path() const { return path_; }

    std::string readValue(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    void writeValue(std::string_view section, std::string_view key, std::string_view value);

    // Start-up: a file whose "界面大小" is non-empty is plain and left alone. Otherwise it is
    // deciphered in place and hidden. A file that neither is plain nor deciphers is never
    // erased: its bytes are moved aside to `unreadableCopyPath()` and the program starts from
    // an empty file (every setting at its default). Returns false in that case.
    bool probeAndDecipher();
    // Exit: enciphered in place and hidden.
    void encipherInPlace();

    std::string unreadableCopyPath() const;

  private:
    std::string path_;
    std::string passPhrase_;
};

} // namespace settings
