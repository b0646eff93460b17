/*
 * Prepares the new candidate list and the settings text that closes check-in, then hands both to
 * office::replaceCandidateList as one change. Each early return leaves `replaced` false with the
 * reason in `problem`, and the mirror is updated only once the replacement has succeeded.
 */
#include "list_replacement.h"

#include "settings/file_names.h"

#include "event/event_mirror.h"
#include "office/list_import.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"

#include <QDir>
#include <QStringList>
#include <array>
#include <utility>

namespace checkin {
namespace {} // namespace

ListReplacement replaceListWithCheckedIn(const QString& runDirectory,
                                         settings::SettingsFile& settings,
                                         const std::vector<std::string>& entries,
                                         const QDateTime& now, event::EventMirror* mirror) {
    ListReplacement out;
    // Refused before anything else, so that closing with nobody checked in cannot empty the
    // candidate list.
    if (entries.empty()) {
        out.problem = QStringLiteral("还没有人签到，名单没有更换。");
        return out;
    }
    QStringList list;
    for (const std::string& entry : entries) {
        list << QString::fromStdString(entry);
    }
    const std::array<std::pair<std::string_view, std::string>, 1> closed = {
        std::pair{settings::keys::checkInOpen, settings::encodeFlag(false)}};
    // The new text is made before the list is touched: a settings file that cannot be read stops
    // the change while the old list still stands.
    const auto settingsText = settings.textWith(settings::keys::qiandao, closed);
    if (!settingsText) {
        out.problem = QStringLiteral("无法读取设置文件，名单没有更换。");
        return out;
    }
    const office::ListReplacement done = office::replaceCandidateList(
        QDir(runDirectory).filePath(QString::fromUtf8(settings::files::candidateList)), list, now,
        {{std::string(settings::files::settingsFile), *settingsText}});
    if (!done.replaced) {
        out.problem = done.message;
        return out;
    }
    event::updateMirror(mirror);
    out.replaced = true;
    out.keptAs = done.keptAs;
    return out;
}

} // namespace checkin
