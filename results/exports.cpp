/*
 * Hands a draw's outcome to the operator: the results as a file opened by the given function, the
 * entries still in the pool as text in a list window. The list is joined in GBK and converted to
 * Unicode just before the window is made.
 */
#include "exports.h"

#include "core/candidate_pool.h"
#include "event/exports.h"
#include "list_window.h"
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
    open(QString::fromStdString(event::exportResultsText(runDirectory, resultsText)));
}

std::string nonWinnerList(const core::CandidatePool& pool) {
    std::string list;
    // Entries A and B give "A\r\nB\r\n"; an empty pool gives an empty string.
    for (std::size_t index = 0; index < pool.count(); ++index) {
        list += pool.at(index);
        list += "\r\n";
    }
    return list;
}

ListWindow* showNonWinners(QWidget* owner, const toolkit::QtPrompt& prompt,
                           const std::string& runDirectory, const core::CandidatePool& pool,
                           const Splash& splash) {
    // Either callback may be empty, and calling an empty std::function throws.
    if (splash.show) {
        splash.show(QStringLiteral("正在导出，请稍后..."));
    }
    event::removeNonWinnerList(runDirectory);
    const QString list = toolkit::fromGbk(nonWinnerList(pool));
    if (splash.close) {
        splash.close();
    }
    auto* window = new ListWindow(list, prompt, owner);
    window->show();
    window->raise();
    window->activateWindow();
    // The pointer is valid only until the operator closes the window.
    return window;
}

} // namespace results
