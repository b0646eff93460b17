#pragma once
// peizhi.a: every persistent setting. Read and written one key at a time, each call going to
// the file (written whole and atomically). Section and key names are given in UTF-8 (they are
// the program's own words); values are GBK, as stored.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace settings {

// The settings file's name in the run directory.

using SettingValues = std::span<const std::pair<std::string_view, std::string>>;

class SettingsFile {
  public:
    explicit SettingsFile(std::string path, std::string passPhrase = {});

    const std::string& path() const { return path_; }

    std::string readValue(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    void writeValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole text with these keys of one section set, exactly as writing them one at a
    // time would leave it, for a commit that writes the file in one piece. Nothing when the
    // file exists but cannot be read.
    std::optional<std::string> textWith(std::string_view section, SettingValues values) const;
    // The enciphered form of a plain text; nothing when it cannot be enciphered.
    std::optional<std::string> enciphered(const std::string& plainText) const;

    // Start-up: a file whose "界面大小" is non-empty is plain and left alone. Otherwise it is
    // deciphered in place and hidden. A file that neither is plain nor deciphers is never
    // erased: its bytes are moved aside to `unreadableCopyPath()` and the program starts from
    // an empty file (every setting at its default). Returns false in that case.
    bool probeAndDecipher();
    // Exit: enciphered in place and hidden.
    void encipherInPlace();
    // Hidden again, as the settings panel's Save leaves it.
    void hide();

    std::string unreadableCopyPath() const;

  private:
    std::string path_;
    std::string passPhrase_;
};

} // namespace settings
