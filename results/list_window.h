#pragma once
// The window that shows the entries not drawn: a plain-text editor of the program's own,
// untitled, whose text is written nowhere until the operator saves it. The operator can edit,
// save or print the list from it.
#include "text_printing.h"

#include "toolkit/qt_prompt.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;

namespace results {

class ListWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The path to save to, or nothing when the operator cancels.
    using ChooseSavePath = std::function<std::optional<QString>(QWidget* parent)>;
    static std::optional<QString> chooseSavePathByDialog(QWidget* parent);

    // Its messages stand over it as `prompt`'s kind.
    ListWindow(const QString& text, const toolkit::QtPrompt& prompt, QWidget* owner = nullptr);

    QString text() const;

    // 另存为: the text as GBK with CR LF line ends, or, for a name ending in .xlsx or .csv, as
    // that table. False when cancelled or not written (the operator is told).
    bool saveAs();
    // 打印: the text as the results window prints it.
    void print();

    // Tests answer the file and print dialogs.
    void setSaveChoice(ChooseSavePath choose) { chooseSavePath_ = std::move(choose); }
    void setPrinterChoice(ChoosePrinter choose) { choosePrinter_ = std::move(choose); }

  private:
    std::unique_ptr<toolkit::QtPrompt> prompt_;
    QPlainTextEdit* editor_;
    ChooseSavePath chooseSavePath_ = chooseSavePathByDialog;
    ChoosePrinter choosePrinter_ = choosePrinterByDialog;
};

} // namespace results
