/*
 * Gives access to single settings and moves the whole file between its plain and enciphered forms.
 * Nothing is cached: each read or write goes back to the file at path_. The key methods work on
 * plain text, so probeAndDecipher has to come before them and encipherInPlace after the last of
 * them. Rewrites take their text from currentText, which keeps an unreadable file from being
 * treated as an empty one.
 */
#include "settings_file.h"

#include "ini_text.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings_cipher.h"
#include "settings_keys.h"

#include <optional>

namespace settings {
namespace {

// The whole plain text; nothing when the file exists but cannot be read, so that a write never
// replaces settings it could not see.
std::optional<std::string> currentText(const std::string& path) {
    if (auto text = platform::readFile(path)) {
        return text;
    }
    if (platform::fileExists(path)) {
        return std::nullopt;
    }
    return std::string();
}

} // namespace

SettingsFile::SettingsFile(std::string path, std::string passPhrase)
    : path_(std::move(path)),
      passPhrase_(passPhrase.empty() ? std::string(cipherPassPhrase()) : std::move(passPhrase)) {}

// The fallback serves for an unreadable file or an absent key; a key present with an empty value
// returns that empty value.
std::string SettingsFile::readValue(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    const auto text = platform::readFile(path_);
    if (!text) {
        return std::string(fallback);
    }
    const auto value = iniRead(*text, platform::gbk(section), platform::gbk(key));
    return value ? *value : std::string(fallback);
}

void SettingsFile::writeValue(std::string_view section, std::string_view key,
                              std::string_view value) {
    const auto text = currentText(path_);
    if (!text) {
        return;
    }
    platform::writeFile(path_, iniWrite(*text, platform::gbk(section), platform::gbk(key), value));
}

// Each pass edits the text left by the one before, so a key listed twice ends with its later
// value. Nothing is written to disk here, and a missing file starts as empty text.
std::optional<std::string> SettingsFile::textWith(std::string_view section,
                                                  SettingValues values) const {
    auto text = currentText(path_);
    if (text) {
        const std::string sectionName = platform::gbk(section);
        for (const auto& [key, value] : values) {
            *text = iniWrite(*text, sectionName, platform::gbk(key), value);
        }
    }
    return text;
}

std::optional<std::string> SettingsFile::enciphered(const std::string& plainText) const {
    std::string bytes = encipherSettings(plainText, passPhrase_);
    // encipherSettings returns empty both for empty text and for failure; only a mismatch between
    // input and output means failure.
    if (bytes.empty() != plainText.empty()) {
        return std::nullopt;
    }
    return bytes;
}

bool SettingsFile::probeAndDecipher() {
    // A non-empty value here can be read only from plain text, so the file is left before its
    // attributes or contents are touched.
    if (!readValue(keys::zbt, keys::interfaceMode).empty()) {
        return true;
    }
    platform::setHidden(path_, false);
    const auto bytes = currentText(path_);
    if (!bytes) {
        // Present but unreadable: left as it is, the program runs on defaults.
        return false;
    }
    // Covers a missing file as well, since currentText reports it as empty; the write then creates
    // it.
    if (bytes->empty()) {
        platform::writeFile(path_, {});
        platform::setHidden(path_, true);
        return true;
    }
    const std::string text = decipherSettings(*bytes, passPhrase_);
    if (!text.empty()) {
        platform::writeFile(path_, text);
        platform::setHidden(path_, true);
        return true;
    }
    // Neither plain nor enciphered under our pass phrase: writing the empty result back would
    // erase the operator's settings, so the bytes are kept aside and the run starts afresh.
    if (platform::moveFile(path_, unreadableCopyPath())) {
        // Runs only once the old bytes have been moved; if the move fails, they stay in place
        // under the original name.
        platform::writeFile(path_, {});
    }
    platform::setHidden(path_, true);
    return false;
}

// Takes the file to be plain without checking, so it must run once per deciphering: a second call
// would encipher the enciphered bytes again. If reading or enciphering fails, the contents stay
// and the file is only hidden.
void SettingsFile::encipherInPlace() {
    platform::setHidden(path_, false);
    if (const auto text = currentText(path_)) {
        if (const auto bytes = enciphered(*text)) {
            platform::writeFile(path_, *bytes);
        }
    }
    platform::setHidden(path_, true);
}

void SettingsFile::hide() {
    platform::setHidden(path_, true);
}

// Finds a free name so earlier copies are not overwritten: ".unreadable", then ".unreadable.2",
// ".unreadable.3" and so on. The answer depends on what exists at the moment, so after
// probeAndDecipher has moved a file this returns the next free name, not the one just used.
std::string SettingsFile::unreadableCopyPath() const {
    const std::string base = path_ + ".unreadable";
    if (!platform::fileExists(base)) {
        return base;
    }
    for (int n = 2;; ++n) {
        std::string candidate = base + "." + std::to_string(n);
        if (!platform::fileExists(candidate)) {
            return candidate;
        }
    }
}

} // namespace settings
