#include "exports.h"

#include "settings/file_names.h"

#include "core/candidate_pool.h"
#include "event/record_files.h"
#include "list_window.h"
#include "platform/files.h"
#include "toolkit/gbk_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace results {
namespace {} // namespace

void openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void exportResults(const std::string& runDirectory, const std::string& resultsText,
                   const OpenDocument& open) {
    const std::string path = platform::joinPath(runDirectory, settings::files::results);
    platform::removeFile(path);
    platform::writeFile(path, resultsText);
    open(QString::fromStdString(path));
}

std::string nonWinnerList(const core::CandidatePool& pool) {
    std::string list;
    for (std::size_t index = 0; index < pool.count(); ++index) {
        list += pool.at(index);
        list += "\r\n";
    }
    return list;
}

ListWindow* showNonWinners(QWidget* owner, const std::string& runDirectory,
                           const core::CandidatePool& pool, const Splash& splash) {
    if (splash.show) {
        splash.show(QStringLiteral("正在导出，请稍后..."));
    }
    platform::removeFile(platform::joinPath(runDirectory, settings::files::nonWinners));
    const QString list = toolkit::fromGbk(nonWinnerList(pool));
    if (splash.close) {
        splash.close();
    }
    auto* window = new ListWindow(list, owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace results
