#pragma once
// 导出中奖结果 and 查看未中奖名单: the draw's data handed to the operator outside the program.
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace core {
class CandidatePool;
}
namespace toolkit {
class QtPrompt;
}

namespace results {

class ListWindow;

// Opens a document with the desktop's default program, without waiting for it. Tests record
// the path instead.
using OpenDocument = std::function<void(const QString& path)>;
void openWithDesktop(const QString& path);

// Replaces 抽奖结果.txt in the run directory (UTF-8 path) with the results text (GBK, written
// unchanged) and opens it.
void exportResults(const std::string& runDirectory, const std::string& resultsText,
                   const OpenDocument& open = openWithDesktop);

// The entries still in the pool in pool order, each followed by CR LF (GBK).
std::string nonWinnerList(const core::CandidatePool& pool);

// The loading window 窗口_载入, which the main window owns: shown with a status text while the
// list is built, closed before the list window opens.
struct Splash {
    std::function<void(const QString& text)> show;
    std::function<void()> close;
};

// Removes a stale 未中奖名单.txt from the run directory and opens a new, untitled list window
// (deleted when closed) with the entries not drawn, its messages as `prompt`'s kind. The list is
// written to no file.
ListWindow* showNonWinners(QWidget* owner, const toolkit::QtPrompt& prompt,
                           const std::string& runDirectory, const core::CandidatePool& pool,
                           const Splash& splash);

} // namespace results
