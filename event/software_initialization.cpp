#include "software_initialization.h"

#include "settings/file_names.h"

#include "audit_log.h"
#include "event_mirror.h"
#include "platform/clock.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "record_files.h"
#include "settings/ini_text.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"

namespace event {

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
        line(settings::keys::levelQuota[n], session.levels[n].quota);
    }
    for (int n = 0; n < core::kLevelCount; ++n) {
        line(settings::keys::levelName[n], session.levels[n].name);
    }
    for (int n = 0; n < core::kLevelCount; ++n) {
        line(settings::keys::levelPerDraw[n], session.levels[n].perDraw);
    }
    line(settings::keys::mainTitle, mainTitle);
    line(settings::keys::subtitle, subtitle);
    return text;
}

core::SaveResult initializeRunDirectory(const std::string& runDirectory,
                                        const core::DrawSession& session,
                                        const std::string& mainTitle, const std::string& subtitle,
                                        const std::string& auditHistoryName, EventMirror* mirror) {
    // The new settings text is made in full first: the old file is replaced in the same
    // commit that deletes the records, so a power cut keeps either the old event or the new.
    std::string text = initializationTemplate(session, mainTitle, subtitle);
    const std::string section = platform::gbk(settings::keys::zbt);
    const auto set = [&](std::string_view key, const std::string& value) {
        text = settings::iniWrite(text, section, platform::gbk(key), value);
    };
    const auto& o = session.options;
    set(settings::keys::interfaceMode, platform::gbk(settings::keys::fullScreenMode));
    set(settings::keys::scrollSpeed, o.scrollSpeed);
    set(settings::keys::allowRepeats, settings::encodeFlag(o.allowRepeats));
    set(settings::keys::pictureWidth, o.pictureWidth);
    set(settings::keys::pictureHeight, o.pictureHeight);
    set(settings::keys::hideButtons, settings::encodeFlag(o.hideButtons));
    for (const auto& [key, value] : settings::maskValues(settings::maskOf(o))) {
        set(key, value);
    }
    for (int n = 0; n < core::kLevelCount; ++n) {
        set(settings::keys::levelColumns[n], session.levels[n].columns);
    }

    platform::FileCommit commit(runDirectory);
    commit.remove(settings::files::progress);
    commit.remove(settings::files::results);
    // The background is set aside; an earlier backup goes, replaced or not.
    if (platform::fileExists(platform::joinPath(runDirectory, settings::files::background))) {
        commit.move(settings::files::background, settings::files::backgroundBackup);
    } else {
        commit.remove(settings::files::backgroundBackup);
    }
    commit.write(settings::files::settingsFile, text);
    // The log is kept only where its copy can go: a step into a directory that cannot exist
    // would leave a note that no start can finish.
    const auto log =
        platform::readFile(platform::joinPath(runDirectory, settings::files::auditLog));
    if (log && platform::makeDirectory(platform::joinPath(runDirectory, kHistoryDirectory))) {
        AuditLog closed(*log);
        closed.appendInitialize(platform::localTimestamp());
        commit.write(std::string(kHistoryDirectory) + "/" + auditHistoryName, closed.text());
        commit.remove(settings::files::auditLog);
    }
    if (!commit.apply()) {
        return {false, unsavedMessage("软件初始化", commit.error())};
    }
    updateMirror(mirror);
    platform::setHidden(platform::joinPath(runDirectory, settings::files::settingsFile), false);
    return {};
}

} // namespace event
