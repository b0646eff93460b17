/*
 * Fills a draw session from the settings file, replacing what the session held in the fields it
 * covers. Each value is read as text through one helper tied to a single section, and an empty
 * result is what selects the default. Some keys also decide for others: when the deciding key is
 * empty, its companions are ignored even if they are stored. Values mostly stay text in the
 * session; the scroll period is the one converted to a number here.
 */
#include "draw_settings.h"

#include "core/number_text.h"
#include "settings_keys.h"
#include "stored_values.h"

#include <algorithm>

namespace settings {
namespace {

std::string readZbt(const SettingsFile& file, std::string_view key,
                    std::string_view fallback = {}) {
    return file.readValue(keys::zbt, key, fallback);
}

// Reads one per-level field of all eight levels, but only when level 1's key holds a value;
// otherwise every level keeps its initial value.
void readPerLevel(const SettingsFile& file, const keys::PerLevel& names,
                  std::string core::PrizeLevel::*field, core::DrawSession& session) {
    // A fresh level supplies the defaults, so a reload resets the field instead of keeping the
    // session's earlier value.
    const core::PrizeLevel initial;
    // With level 1 empty and level 3 stored, level 3 still gets the default.
    const bool stored = !readZbt(file, names[0]).empty();
    for (std::size_t i = 0; i < names.size(); ++i) {
        session.levels[i].*field =
            stored ? readZbt(file, names[i], initial.*field) : initial.*field;
    }
}

// The progress words keep their spaces as "+" in the file.
std::string plusToSpace(std::string text) {
    // Every plus becomes a space, so "a+b" loads as "a b" and a literal plus cannot be kept.
    std::replace(text.begin(), text.end(), '+', ' ');
    return text;
}

// "null" stands for an empty hint; an absent or empty key gives the initial hint.
std::string readHint(const SettingsFile& file, std::string_view key, const std::string& initial) {
    const std::string value = readZbt(file, key);
    if (value == "null") {
        return {};
    }
    return value.empty() ? initial : value;
}

} // namespace

bool readFlag(const SettingsFile& file, std::string_view key) {
    // Text that decodeFlag does not recognise counts as false, as an absent key does.
    return decodeFlag(readZbt(file, key)).value_or(false);
}

void loadDrawSettings(const SettingsFile& file, core::DrawSession& session) {
    const core::DrawOptions initial = core::defaultDrawOptions();
    core::DrawOptions& options = session.options;

    readPerLevel(file, keys::levelColumns, &core::PrizeLevel::columns, session);
    options.effectsDisabled = readFlag(file, keys::effectsDisabled);

    const std::string autoStop = readZbt(file, keys::autoStopSeconds);
    // Only empty text selects the default; a stored "0" is kept as it stands.
    options.autoStopSeconds = autoStop.empty() ? initial.autoStopSeconds : autoStop;

    const StoredMask mask = readMask(file);
    options.maskEnabled = mask.enabled;
    options.maskFrom = mask.from;
    options.maskTo = mask.to;
    options.maskText = mask.text;

    const std::string fireworks = readZbt(file, keys::fireworksSeconds);
    options.fireworksSeconds = fireworks.empty() ? initial.fireworksSeconds : fireworks;

    if (!readZbt(file, keys::drawnWord).empty()) {
        options.drawnWord = plusToSpace(readZbt(file, keys::drawnWord));
        // The default passes through plusToSpace too, so a plus in it would also turn into a
        // space.
        options.countWord = plusToSpace(readZbt(file, keys::countWord, initial.countWord));
    } else {
        options.drawnWord = initial.drawnWord;
        options.countWord = initial.countWord;
    }

    readPerLevel(file, keys::levelPerDraw, &core::PrizeLevel::perDraw, session);

    const std::string speed = readZbt(file, keys::scrollSpeed);
    if (!speed.empty()) {
        options.scrollSpeed = speed;
        session.scrollPeriodMs = core::readInteger(speed);
    } else {
        options.scrollSpeed = initial.scrollSpeed;
        // This number is separate from the text in initial.scrollSpeed; a change to either default
        // needs the other changed with it.
        session.scrollPeriodMs = 30;
    }

    options.allowRepeats = readFlag(file, keys::allowRepeats);
    options.hideButtons = readFlag(file, keys::hideButtons);

    // Quotas and names are always read: an absent name leaves the level unused.
    for (std::size_t i = 0; i < keys::levelQuota.size(); ++i) {
        // No default is passed, so a missing quota does not leave the previous one in the session.
        session.levels[i].quota = readZbt(file, keys::levelQuota[i]);
    }
    for (std::size_t i = 0; i < keys::levelName.size(); ++i) {
        session.levels[i].name = readZbt(file, keys::levelName[i]);
    }

    // The width decides for both: a height stored without a width is ignored.
    if (!readZbt(file, keys::pictureWidth).empty()) {
        options.pictureWidth = readZbt(file, keys::pictureWidth);
        options.pictureHeight = readZbt(file, keys::pictureHeight, initial.pictureHeight);
    } else {
        options.pictureWidth = initial.pictureWidth;
        options.pictureHeight = initial.pictureHeight;
    }

    options.winnerPrefix = readHint(file, keys::winnerPrefix, initial.winnerPrefix);
    options.levelPrompt = readHint(file, keys::levelPrompt, initial.levelPrompt);
    options.englishButtons = readFlag(file, keys::englishButtons);
}

} // namespace settings
