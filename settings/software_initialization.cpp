/*
 * Puts a run directory back to its start: the progress, results and settings files are deleted,
 * the background picture is set aside as a backup, and a new peizhi.a is written from the given
 * session and titles. The new file is made in two steps: a complete text with quotas, names,
 * counts per draw and titles, then the remaining keys set one by one through SettingsFile.
 */
#include "software_initialization.h"

#include "platform/files.h"
#include "platform/gbk.h"
#include "record_files.h"
#include "settings_file.h"
#include "settings_keys.h"

namespace settings {
namespace {

// Gives the bare key text; callers pass it through platform::gbk before it is stored.
std::string_view flag(bool on) {
    return on ? keys::yes : keys::no;
}

} // namespace

// Only the keys are converted to GBK here. Values are appended byte for byte, so names and titles
// must already be in the file's encoding. Every entry begins with its line break, so the text ends
// without one.
std::string initializationTemplate(const core::DrawSession& session, const std::string& mainTitle,
                                   const std::string& subtitle) {
    std::string text = "[zbt]";
    const auto line = [&text](std::string_view key, const std::string& value) {
        text += "\r\n";
        text += platform::gbk(key);
        text += '=';
        text += value;
    };
    for (int n = 0; n < core::kLevelCount; ++n) {
        line(keys::levelQuota[n], session.levels[n].quota);
    }
    for (int n = 0; n < core::kLevelCount; ++n) {
        line(keys::levelName[n], session.levels[n].name);
    }
    for (int n = 0; n < core::kLevelCount; ++n) {
        line(keys::levelPerDraw[n], session.levels[n].perDraw);
    }
    line(keys::mainTitle, mainTitle);
    line(keys::subtitle, subtitle);
    return text;
}

void initializeRunDirectory(const std::string& runDirectory, const core::DrawSession& session,
                            const std::string& mainTitle, const std::string& subtitle) {
    const auto at = [&runDirectory](std::string_view name) {
        return platform::joinPath(runDirectory, name);
    };
    const std::string settingsPath = at("peizhi.a");
    platform::removeFile(at(kProgressFile));
    platform::removeFile(at(kResultsFile));
    platform::removeFile(settingsPath);
    platform::setHidden(settingsPath, false);
    // Frees the backup's name for the move below, so just one earlier picture is kept.
    platform::removeFile(at("底图_bak.jpg"));
    platform::moveFile(at("底图.jpg"), at("底图_bak.jpg"));
    // Has to come before the SettingsFile calls, which add their keys to this text.
    platform::writeFile(settingsPath, initializationTemplate(session, mainTitle, subtitle));

    SettingsFile file(settingsPath);
    const auto& o = session.options;
    // The mode is fixed, whatever the session held; the keys after it take the session's values.
    file.writeValue(keys::zbt, keys::interfaceMode, platform::gbk(keys::fullScreenMode));
    file.writeValue(keys::zbt, keys::scrollSpeed, o.scrollSpeed);
    file.writeValue(keys::zbt, keys::allowRepeats, platform::gbk(flag(o.allowRepeats)));
    file.writeValue(keys::zbt, keys::pictureWidth, o.pictureWidth);
    file.writeValue(keys::zbt, keys::pictureHeight, o.pictureHeight);
    file.writeValue(keys::zbt, keys::hideButtons, platform::gbk(flag(o.hideButtons)));
    file.writeValue(keys::zbt, keys::maskEnabled, platform::gbk(flag(o.maskEnabled)));
    file.writeValue(keys::zbt, keys::maskFrom, o.maskFrom);
    file.writeValue(keys::zbt, keys::maskTo, o.maskTo);
    file.writeValue(keys::zbt, keys::maskText, o.maskText);
    for (int n = 0; n < core::kLevelCount; ++n) {
        file.writeValue(keys::zbt, keys::levelColumns[n], session.levels[n].columns);
    }
}

} // namespace settings
