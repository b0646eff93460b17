/*
 * Shows a list in an editable window and saves or prints what the editor holds at that moment. The
 * editor works with LF line ends, so the constructor turns CR LF into LF and a save as text turns
 * it back. In saveAs the chosen path alone decides between a table and GBK text, and the window
 * takes the file's name only after a successful write. Both dialogs are reached through
 * replaceable function members.
 */
#include "list_window.h"

#include "event/exports.h"
#include "settings/file_names.h"
#include "table_export.h"
#include "toolkit/dialog_fit.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>

namespace results {
namespace {

const QString kCaptionTail = QStringLiteral(" - 未中奖名单");

} // namespace

std::optional<QString> ListWindow::chooseSavePathByDialog(QWidget* parent) {
    // Suggested outside the run directory: 未中奖名单.txt there is deleted at every showing.
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QLatin1Char('/') +
                              QString::fromUtf8(settings::files::nonWinners.data(),
                                                qsizetype(settings::files::nonWinners.size()));
    const QString text = QStringLiteral("文本文档 (*.txt)");
    const QString excel = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString csv = QStringLiteral("CSV 逗号分隔 (*.csv)");
    QFileDialog dialog(
        parent, QStringLiteral("另存为"), suggested,
        QStringList{text, excel, csv, QStringLiteral("所有文件 (*)")}.join(QLatin1String(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    toolkit::fitFileDialog(dialog);
    // value(0) yields an empty string for an empty list, so front() below is reached only when
    // there is a name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty()) {
        return std::nullopt;
    }
    QString path = dialog.selectedFiles().front();
    const QString chosenFilter = dialog.selectedNameFilter();
    // The suffix decides the format: a name left without one, or with the suggested .txt,
    // takes the chosen type's.
    const QString suffix = chosenFilter == excel ? QStringLiteral("xlsx")
                           : chosenFilter == csv ? QStringLiteral("csv")
                                                 : QString();
    const QFileInfo chosen(path);
    // With the CSV type chosen, "list" and "list.txt" become "list.csv" and "a.b.txt" becomes
    // "a.b.csv", since completeBaseName drops only the last suffix. "list.xlsx" keeps its name and
    // is saved as that type. For the text and all-files types the suffix is empty and the path
    // stays as typed.
    if (!suffix.isEmpty() &&
        (chosen.suffix().isEmpty() || chosen.suffix() == QLatin1String("txt"))) {
        path = chosen.path() + QLatin1Char('/') + chosen.completeBaseName() + QLatin1Char('.') +
               suffix;
    }
    return path;
}

ListWindow::ListWindow(const QString& text, const toolkit::QtPrompt& prompt, QWidget* owner)
    : QMainWindow(owner, Qt::Window), prompt_(prompt.over(this)) {
    setObjectName(QStringLiteral("窗口_未中奖名单"));
    // Qt deletes the window on close, so it must be created with new, never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("无标题") + kCaptionTail);
    resize(800, 600);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("编辑框_名单"));
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    editor_->setPlainText(shown);
    setCentralWidget(editor_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    QAction* save = file->addAction(QStringLiteral("另存为(&A)..."), this, &ListWindow::saveAs);
    save->setObjectName(QStringLiteral("另存为"));
    save->setShortcut(QKeySequence::SaveAs);
    QAction* print = file->addAction(QStringLiteral("打印(&P)..."), this, &ListWindow::print);
    print->setObjectName(QStringLiteral("打印"));
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    file->addAction(QStringLiteral("关闭(&X)"), this, &QWidget::close);
}

QString ListWindow::text() const {
    return editor_->toPlainText();
}

bool ListWindow::saveAs() {
    const auto path = chooseSavePath_(this);
    if (!path) {
        return false;
    }
    bool written = false;
    if (const auto format = tableFormatOf(*path)) {
        written = writeTable(*path, nonWinnerSheet(text()), *format);
    } else {
        QString content = text();
        // toPlainText separates lines with a bare LF, so no CR LF is doubled here.
        content.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        written = event::saveText(path->toStdString(), toolkit::toGbk(content));
    }
    if (!written) {
        // The title stays as it was, and the text remains in the editor for another try.
        prompt_->message(toolkit::toGbk(QStringLiteral("无法保存文件：") + *path));
        return false;
    }
    setWindowTitle(QFileInfo(*path).fileName() + kCaptionTail);
    return true;
}

void ListWindow::print() {
    printTextBlocks({text()}, choosePrinter_, this);
}

} // namespace results
