#include "list_replacement.h"

#include "office/list_import.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <array>
#include <utility>

namespace checkin {
namespace {

constexpr std::string_view kListFile = "抽奖号码库.txt";

std::string pathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

ListReplacement replaceListWithCheckedIn(const QString& runDirectory,
                                         settings::SettingsFile& settings,
                                         const std::vector<std::string>& entries,
                                         const QDateTime& now) {
    ListReplacement out;
    if (entries.empty()) {
        out.problem = QStringLiteral("还没有人签到，名单没有更换。");
        return out;
    }
    QStringList list;
    for (const std::string& entry : entries) {
        list << QString::fromStdString(entry);
    }
    const QDir run(runDirectory);
    const std::array<std::pair<std::string_view, std::string>, 1> closed = {
        std::pair{settings::keys::checkInOpen, platform::gbk(settings::keys::no)}};
    const auto settingsText = settings.textWith(settings::keys::qiandao, closed);
    if (!settingsText) {
        out.problem = QStringLiteral("无法读取设置文件，名单没有更换。");
        return out;
    }
    platform::FileCommit commit(pathOf(runDirectory));
    if (const auto old = platform::readFile(pathOf(run.filePath(QString::fromUtf8(kListFile))))) {
        out.keptAs = office::datedListName(now, [&run](const QString& name) {
            return platform::fileExists(pathOf(run.filePath(name)));
        });
        commit.write(out.keptAs.toStdString(), *old);
    }
    commit.write(kListFile, office::candidateListBytes(list));
    commit.write(settings::kSettingsFile, *settingsText);
    if (!commit.apply()) {
        out.problem = QStringLiteral("无法写入 抽奖号码库.txt，名单没有更换。");
        out.keptAs.clear();
        return out;
    }
    out.replaced = true;
    return out;
}

} // namespace checkin
