/*
 * Converts between the text values of the settings file and plain records for colours, fonts,
 * alignments, switches and the mask. The read functions fetch a value through SettingsFile and
 * decode it, the write functions encode and store it, and nothing is kept in between. Optional
 * results let a caller tell a missing or unknown value from a real one.
 */
#include "stored_values.h"

#include "core/number_text.h"
#include "platform/gbk.h"

namespace settings {

// Components are not checked: one above 255 would carry into the next. Red 255, green 128, blue 0
// gives 255 + 256 × 128 = 33023.
std::int64_t colourNumber(Rgb colour) {
    return colour.red + 256 * static_cast<std::int64_t>(colour.green) +
           65536 * static_cast<std::int64_t>(colour.blue);
}

std::string encodeColour(Rgb colour) {
    return std::to_string(colourNumber(colour));
}

// Reverses colourNumber: 33023 is 0x80ff, so the low byte gives red 255, the next green 128 and
// the third blue 0.
Rgb decodeColour(std::string_view value) {
    const std::int32_t number = core::readInteger(value);
    return {number & 0xff, (number >> 8) & 0xff, (number >> 16) & 0xff};
}

// Emptiness is tested before decoding, because decodeColour would turn a missing value into black.
std::optional<Rgb> readColour(const SettingsFile& file, std::string_view key) {
    const std::string value = file.readValue(keys::yanse, key);
    if (value.empty()) {
        return std::nullopt;
    }
    return decodeColour(value);
}

void writeColour(SettingsFile& file, std::string_view key, Rgb colour) {
    file.writeValue(keys::yanse, key, encodeColour(colour));
}

StoredFont readFont(const SettingsFile& file, const keys::FontKeys& keys) {
    return {file.readValue(keys::yanse, keys.face),
            core::readInteger(file.readValue(keys::yanse, keys.size)),
            readColour(file, keys.colour)};
}

// A font without a colour leaves the stored colour key untouched, so a later readFont may still
// return the earlier colour.
void writeFont(SettingsFile& file, const keys::FontKeys& keys, const StoredFont& font) {
    file.writeValue(keys::yanse, keys.face, font.face);
    file.writeValue(keys::yanse, keys.size, std::to_string(font.pointSize));
    if (font.colour) {
        writeColour(file, keys.colour, *font.colour);
    }
}

// Writes the enumerator's number, so renumbering Alignment would break decodeAlignment and files
// already stored.
std::string encodeAlignment(Alignment alignment) {
    return std::to_string(static_cast<int>(alignment));
}

std::optional<Alignment> decodeAlignment(std::string_view value) {
    if (value == "0") {
        return Alignment::Left;
    }
    if (value == "1") {
        return Alignment::Centre;
    }
    if (value == "2") {
        return Alignment::Right;
    }
    return std::nullopt;
}

std::string encodeFlag(bool on) {
    return platform::gbk(on ? keys::yes : keys::no);
}

std::optional<bool> decodeFlag(std::string_view value) {
    // The file holds GBK bytes, so the comparison is made in GBK; both words are converted once,
    // at the first call.
    static const std::string yes = platform::gbk(keys::yes);
    static const std::string no = platform::gbk(keys::no);
    if (value == yes) {
        return true;
    }
    if (value == no) {
        return false;
    }
    return std::nullopt;
}

StoredMask maskOf(const core::DrawOptions& options) {
    return {options.maskEnabled, options.maskFrom, options.maskTo, options.maskText};
}

StoredMask readMask(const SettingsFile& file) {
    const core::DrawOptions initial;
    StoredMask mask = maskOf(initial);
    mask.enabled = decodeFlag(file.readValue(keys::zbt, keys::maskEnabled)).value_or(false);
    const std::string from = file.readValue(keys::zbt, keys::maskFrom);
    // An empty left bound discards the other two as well: with no 屏蔽左 and 屏蔽右 stored as 9, the
    // result is still 4, 7 and ****. The switch is read independently of this.
    if (!from.empty()) {
        mask.from = from;
        mask.to = file.readValue(keys::zbt, keys::maskTo, initial.maskTo);
        mask.text = file.readValue(keys::zbt, keys::maskText, initial.maskText);
    }
    return mask;
}

std::array<std::pair<keys::Name, std::string>, 4> maskValues(const StoredMask& mask) {
    return {{{keys::maskEnabled, encodeFlag(mask.enabled)},
             {keys::maskFrom, mask.from},
             {keys::maskTo, mask.to},
             {keys::maskText, mask.text}}};
}

void writeMask(SettingsFile& file, const StoredMask& mask) {
    for (const auto& [key, value] : maskValues(mask)) {
        file.writeValue(keys::zbt, key, value);
    }
}

} // namespace settings
