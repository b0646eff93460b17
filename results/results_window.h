#pragma once
// 窗口_结果: the accumulated results shown to the audience over the whole main window, with a
// large title, slow automatic scrolling, printing, and its own fonts, colours, title and
// alignment kept in the settings file.
#include "text_printing.h"
#include "toolkit/qt_prompt.h"

#include <QColor>
#include <QDialog>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;

namespace settings {
class SettingsFile;
enum class Alignment;
} // namespace settings
namespace toolkit {
class TransparentLabel;
}

namespace results {

class ResultsWindow : public QDialog {
    Q_OBJECT
  public:
    // `mainGeometry` and `mainTitle` are the main window's, `resultsText` the ResultsLog text
    // (GBK) at this moment; the window does not follow later changes.
    // Its dialogs stand over it as `prompt`'s kind.
    ResultsWindow(const QRect& mainGeometry, const QString& mainTitle,
                  const std::string& resultsText, settings::SettingsFile& settings,
                  const toolkit::QtPrompt& prompt, QWidget* owner = nullptr);

    // The audit log's seal of these results: the candidate list's fingerprint and the last
    // hash of the log's chain. Shown at the foot of the window and printed after the results,
    // so that a paper copy can be checked against the log later.
    // `pressCode` is the latest press's "第 N 批 · 校验码 XXXX-XXXX"; empty before a press.
    void setAuditSeal(const QString& listFingerprint, const QString& chainHash,
                      const QString& pressCode);

    // What 打印抽奖结果 prints in place of the results shown (GBK), e.g. grouped by level.
    void setPrintedResults(const std::string& printedText);
    // The window over which the window's dialogs and the print dialog open: the operator's
    // console while it is open, so that the hall does not watch the operator choose a printer.
    void setDialogParent(QWidget* parent);

    // 打印抽奖结果: the title, an empty line, then the results (and the seal, when there is one).
    void printResults();
    // One tick of the scrolling timer: the text moves up by one line.
    void scrollOneLine();
    // The program is ending: the text stands still.
    void stopScrolling();

    // Tests print to a file instead of asking for a printer.
    void setPrinterChoice(ChoosePrinter choose) { choosePrinter_ = std::move(choose); }
    QMenu* popupMenu() const { return menu_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    void buildMenu();
    void applySettings();
    void setTextAlignment(settings::Alignment alignment);
    void chooseResultsFont();
    void chooseTitleFont();
    void chooseBackground();
    void askTitle();
    void setResultsColour(const QColor& colour);
    void setBackground(const QColor& colour);

    settings::SettingsFile& settings_;
    std::unique_ptr<toolkit::QtPrompt> prompt_;
    ChoosePrinter choosePrinter_ = choosePrinterByDialog;
    QString resultsText_;
    std::optional<QString> printedText_;
    QString seal_; // printed after the results
    QWidget* dialogParent_ = this;

    toolkit::TransparentLabel* title_ = nullptr;
    QWidget* separator_ = nullptr;
    toolkit::TransparentLabel* sealLabel_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QTimer* timer_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, 3> alignActions_{}; // 左对齐, 居中, 右对齐
    QColor resultsColour_;
};

// Shows a new results window over the main window, modally, and returns when it is closed.
// `opened` is called with the window once it exists, so that the caller can close it from
// outside (the F1 hotkey: reject()) and hear when it closes (QDialog::finished).
void openResultsWindow(QWidget* owner, const QRect& mainGeometry, const QString& mainTitle,
                       const std::string& resultsText, settings::SettingsFile& settings,
                       const toolkit::QtPrompt& prompt,
                       const std::function<void(ResultsWindow&)>& opened = {});

} // namespace results
