/*
 * Copies the draw options and level names from the session into section zbt, each value through
 * its own writeValue call, so each is a rewrite of the settings file. Level names are handled
 * apart from the options because a repeated name, judged by sameLevelName, ends their saving
 * early.
 */
#include "save_settings.h"

#include "settings_keys.h"
#include "stored_values.h"

#include <algorithm>

namespace settings {
namespace {

std::string plusForSpace(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '+');
    return text;
}

std::string orNull(const std::string& text) {
    return text.empty() ? std::string("null") : text;
}

// Lower-cases ASCII letters that stand on their own, leaving both bytes of a GBK character.
std::string foldLatin(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        // A lead byte takes the next byte with it, since a GBK trail byte may equal an ASCII
        // letter: in 0x81 0x41 0x41 the first 0x41 stays and the second becomes 0x61. A lead byte
        // at the very end has no partner and is kept as it is.
        if (c >= 0x81 && c <= 0xFE && i + 1 < folded.size()) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

} // namespace

bool sameLevelName(std::string_view a, std::string_view b) {
    return foldLatin(a) == foldLatin(b);
}

// The order matters for a file that lacks these keys: iniWrite appends what it does not find, so
// the calls fix the order in the file.
void saveDrawOptions(SettingsFile& file, const core::DrawSession& session) {
    const auto& o = session.options;
    const auto& levels = session.levels;
    file.writeValue(keys::zbt, keys::autoStopSeconds, o.autoStopSeconds);
    for (int n = 0; n < core::kLevelCount; ++n) {
        file.writeValue(keys::zbt, keys::levelQuota[n], levels[n].quota);
    }
    file.writeValue(keys::zbt, keys::scrollSpeed, o.scrollSpeed);
    for (int n = 0; n < core::kLevelCount; ++n) {
        file.writeValue(keys::zbt, keys::levelPerDraw[n], levels[n].perDraw);
    }
    file.writeValue(keys::zbt, keys::allowRepeats, encodeFlag(o.allowRepeats));
    file.writeValue(keys::zbt, keys::pictureWidth, o.pictureWidth);
    file.writeValue(keys::zbt, keys::pictureHeight, o.pictureHeight);
    for (int n = 0; n < core::kLevelCount; ++n) {
        file.writeValue(keys::zbt, keys::levelColumns[n], levels[n].columns);
    }
    file.writeValue(keys::zbt, keys::fireworksSeconds, o.fireworksSeconds);
    file.writeValue(keys::zbt, keys::drawnWord, plusForSpace(o.drawnWord));
    file.writeValue(keys::zbt, keys::countWord, plusForSpace(o.countWord));
    file.writeValue(keys::zbt, keys::winnerPrefix, orNull(o.winnerPrefix));
    file.writeValue(keys::zbt, keys::levelPrompt, orNull(o.levelPrompt));
}

// With the names "A", "B", "a", levels 0 and 1 are written, duplicateLevel becomes 2, and the
// stored names of level 2 and later stay as they were.
SavedNames saveLevelNames(SettingsFile& file, const core::DrawSession& session) {
    SavedNames saved;
    for (int n = 0; n < core::kLevelCount; ++n) {
        const std::string& name = session.levels[n].name;
        // Empty names skip the duplicate test, so several levels may be unnamed. They are also
        // left out of listed, so a position in listed is not a level number.
        if (name.empty()) {
            file.writeValue(keys::zbt, keys::levelName[n], "");
            continue;
        }
        const bool repeated = std::any_of(saved.listed.begin(), saved.listed.end(),
                                          [&](const auto& l) { return sameLevelName(l, name); });
        if (repeated) {
            saved.duplicateLevel = n;
            return saved;
        }
        saved.listed.push_back(name);
        file.writeValue(keys::zbt, keys::levelName[n], name);
    }
    return saved;
}

} // namespace settings
