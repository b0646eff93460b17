#pragma once
// How peizhi.a stores colours, fonts, alignments, switches and the mask: each format decoded
// and encoded here alone, into plain records that the windows turn into their own types.
#include "core/prize_table.h"
#include "settings_file.h"
#include "settings_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace settings {

// A colour is stored as the decimal number red + 256 × green + 65536 × blue.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::int64_t colourNumber(Rgb colour);
std::string encodeColour(Rgb colour);
// The value is read as a number (core::readInteger): red is its low byte, then green, then
// blue; higher bits and a sign are ignored, text that is no number is black.
Rgb decodeColour(std::string_view value);
// A colour key of section yanse; nothing when it is absent or empty.
std::optional<Rgb> readColour(const SettingsFile& file, std::string_view key);
void writeColour(SettingsFile& file, std::string_view key, Rgb colour);

// A font as its three keys of section yanse hold it.
struct StoredFont {
    std::string face;          // GBK; empty when absent
    int pointSize = 0;         // the size key read as a number: 0 when absent or no number
    std::optional<Rgb> colour; // nothing when the colour key is absent or empty
    friend bool operator==(const StoredFont&, const StoredFont&) = default;
};
StoredFont readFont(const SettingsFile& file, const keys::FontKeys& keys);
// Writes the face, the size and, when the font has one, the colour, in that order.
void writeFont(SettingsFile& file, const keys::FontKeys& keys, const StoredFont& font);

// The winners' and the results' alignment, stored as the digit of its number.
enum class Alignment { Left = 0, Centre = 1, Right = 2 };
std::string encodeAlignment(Alignment alignment);
// Exactly "0", "1" or "2"; nothing for any other value (the windows then centre their text
// and leave the menu's marks as they are).
std::optional<Alignment> decodeAlignment(std::string_view value);

// A switch is stored as "真" or "假" (GBK).
std::string encodeFlag(bool on);
// Nothing for any other value: each key has its own default for that.
std::optional<bool> decodeFlag(std::string_view value);

// Replacing digits from..to of each winner by the mask text (section zbt).
struct StoredMask {
    bool enabled = false;
    std::string from; // GBK, the numbers as typed
    std::string to;
    std::string text;
    friend bool operator==(const StoredMask&, const StoredMask&) = default;
};
StoredMask maskOf(const core::DrawOptions& options);
// Enabled only when stored as "真". The three values are read only when 屏蔽左 holds one;
// otherwise all three keep their initial values ("4", "7", "****"), as do 屏蔽右 and 屏蔽字符
// when absent.
StoredMask readMask(const SettingsFile& file);
// The four keys with their values, in the order they are written.
std::array<std::pair<keys::Name, std::string>, 4> maskValues(const StoredMask& mask);
// Writes the four keys one at a time.
void writeMask(SettingsFile& file, const StoredMask& mask);

} // namespace settings
