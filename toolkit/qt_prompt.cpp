/*
 * Puts the program's questions to the user in modal Qt dialogs and turns what comes back into
 * plain answers. GBK text is converted on the way in and typed text on the way out, while file and
 * folder paths stay QString. Each request builds its dialog over parent_, runs it to the end and
 * reports a dismissed dialog as an empty optional; ask instead returns one of the core answers.
 * The helpers ahead of the class methods map core button sets and icons to Qt's and rewrite file
 * filters.
 */
#include "qt_prompt.h"

#include "dialog_fit.h"
#include "gbk_text.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace toolkit {

namespace {

// The answer a box gives when it is closed without a button (Escape, the close box).
core::Answer closedAnswer(core::Buttons buttons) {
    // Where no Cancel button is on offer, Ok stands for closing a one-button box and No for
    // closing a yes-or-no box; the sets with Cancel answer Cancel.
    switch (buttons) {
    case core::Buttons::Ok:
        return core::Answer::Ok;
    case core::Buttons::YesNo:
    case core::Buttons::YesNoDefaultNo:
        return core::Answer::No;
    case core::Buttons::OkCancel:
    case core::Buttons::YesNoCancel:
    case core::Buttons::OkCancelDefaultCancel:
        break;
    }
    return core::Answer::Cancel;
}

// The variants that differ only in their default get the same buttons here; defaultButton tells
// them apart.
QMessageBox::StandardButtons standardButtons(core::Buttons buttons) {
    switch (buttons) {
    case core::Buttons::Ok:
        return QMessageBox::Ok;
    case core::Buttons::OkCancel:
    case core::Buttons::OkCancelDefaultCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case core::Buttons::YesNo:
    case core::Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case core::Buttons::YesNoCancel:
        break;
    }
    return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
}

// The button Enter presses. It must be one of those standardButtons gives for the same value,
// since QMessageBox takes as default only a button it holds.
QMessageBox::StandardButton defaultButton(core::Buttons buttons) {
    switch (buttons) {
    case core::Buttons::Ok:
    case core::Buttons::OkCancel:
        return QMessageBox::Ok;
    case core::Buttons::YesNoDefaultNo:
        return QMessageBox::No;
    case core::Buttons::OkCancelDefaultCancel:
        return QMessageBox::Cancel;
    case core::Buttons::YesNo:
    case core::Buttons::YesNoCancel:
        break;
    }
    return QMessageBox::Yes;
}

QMessageBox::Icon messageIcon(core::Icon icon) {
    switch (icon) {
    case core::Icon::Information:
        return QMessageBox::Information;
    case core::Icon::Question:
        return QMessageBox::Question;
    case core::Icon::Error:
        return QMessageBox::Critical;
    case core::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "描述(*.jpg)|*.jpg|其他(*.a;*.b)|*.a;*.b" → "描述(*.jpg);;其他(*.a;*.b) (*.a *.b)"
QString qtFilter(const QString& filter) {
    // Qt reads the patterns from the parentheses that end an entry and wants them parted by
    // spaces, not semicolons.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Description and pattern go in pairs; a last part without a partner is dropped, so "A|*.a|B"
    // yields one entry, "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "描述(*.jpg)" already holds "(*.jpg)" and stays as it is. "其他(*.a;*.b)" does not hold
        // "(*.a *.b)", so the spaced list is added behind it.
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            entries << description;
        } else {
            entries << description + QLatin1String(" (") + patterns + QLatin1Char(')');
        }
    }
    // A filter with no '|' makes no pair and goes to Qt unchanged.
    if (entries.isEmpty()) {
        entries << filter;
    }
    return entries.join(QLatin1String(";;"));
}

QString shownText(const std::string& gbkText) {
    QString text = fromGbk(gbkText);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

std::optional<QString> chosenFile(QFileDialog& dialog) {
    fitFileDialog(dialog);
    // The empty checks come before front() is read, so an accepted dialog without a file name
    // counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
        dialog.selectedFiles().front().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

// The font dialog with a text colour chooser below it, as the program's font choice has it.
class FontColourDialog : public QDialog {
  public:
    FontColourDialog(const QFont& font, const QColor& colour, QWidget* parent)
        : QDialog(parent), colour_(colour) {
        setWindowTitle(QStringLiteral("字体"));
        fonts_ = new QFontDialog(font, this);
        // The embedded dialog must be Qt's own widget to sit in this layout, and it shows no
        // buttons because the box below closes the whole dialog.
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // Qt::Widget takes away the window flag a dialog is born with; otherwise the font chooser
        // would open as a window of its own.
        fonts_->setWindowFlags(Qt::Widget);
        swatch_ = new QPushButton(this);
        swatch_->setFixedSize(60, 22);
        connect(swatch_, &QPushButton::clicked, this, [this] {
            const QColor picked = QColorDialog::getColor(colour_, this, QStringLiteral("颜色"));
            // A cancelled colour dialog gives an invalid colour, and the former one is kept.
            if (picked.isValid()) {
                colour_ = picked;
                paintSwatch();
            }
        });
        paintSwatch();
        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(new QLabel(QStringLiteral("颜色："), this));
        colourRow->addWidget(swatch_);
        colourRow->addStretch();
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        box->button(QDialogButtonBox::Ok)->setDefault(true);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        layout->addLayout(colourRow);
        layout->addWidget(box);
    }

    QFont font() const { return fonts_->currentFont(); }
    QColor colour() const { return colour_; }

  private:
    // The colour goes in as #rrggbb, so pure red gives "background-color: #ff0000". swatch_ must
    // exist before the first call.
    void paintSwatch() {
        swatch_->setStyleSheet(QStringLiteral("background-color: %1").arg(colour_.name()));
    }

    QFontDialog* fonts_;
    QPushButton* swatch_;
    QColor colour_;
};

} // namespace

// Virtual, so that a derived prompt can hand out its own kind; this one gives a plain QtPrompt,
// owned by the caller. `window` is not owned and must outlive the dialogs shown over it.
std::unique_ptr<QtPrompt> QtPrompt::over(QWidget* window) const {
    return std::make_unique<QtPrompt>(window);
}

QString QtPrompt::captionOf(const std::string& title) {
    return title.empty() ? QStringLiteral("信息：") : fromGbk(title);
}

core::Answer QtPrompt::ask(const std::string& text, const std::string& title, core::Buttons buttons,
                           core::Icon icon) {
    QMessageBox box(messageIcon(icon), captionOf(title), shownText(text), standardButtons(buttons),
                    parent_);
    box.setDefaultButton(defaultButton(buttons));
    // A window that stays on top would otherwise cover the question asked over it.
    if (parent_ != nullptr && parent_->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Set before exec, as changing the flags of a shown window hides it.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return core::Answer::Ok;
    case QMessageBox::Yes:
        return core::Answer::Yes;
    case QMessageBox::No:
        return core::Answer::No;
    case QMessageBox::Cancel:
        return core::Answer::Cancel;
    default:
        // Any other result means no offered button was pressed, so the answer follows from the
        // button set.
        return closedAnswer(buttons);
    }
}

std::optional<std::string> QtPrompt::askText(const std::string& prompt, const std::string& title,
                                             const std::string& initial) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(captionOf(title));
    dialog.setLabelText(shownText(prompt));
    dialog.setTextValue(fromGbk(initial));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Ok on an empty field gives an empty string, which differs from the nullopt of Cancel.
    return toGbk(dialog.textValue());
}

std::optional<std::string> QtPrompt::askTextOffering(const std::string& prompt,
                                                     const std::string& title,
                                                     const std::vector<std::string>& choices) {
    QStringList items;
    for (const std::string& choice : choices) {
        items << fromGbk(choice);
    }
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(captionOf(title));
    dialog.setLabelText(shownText(prompt));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(true);
    // Comes after the items and the editable flag, so that the field starts empty and not with the
    // first choice.
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return toGbk(dialog.textValue());
}

std::optional<QString> QtPrompt::openFile(const QString& filter) {
    QFileDialog dialog(parent_, QStringLiteral("打开"), QString(), qtFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosenFile(dialog);
}

std::optional<QString> QtPrompt::saveFile(const QString& filter, const QString& suggested) {
    QFileDialog dialog(parent_, QStringLiteral("另存为"), suggested, qtFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return chosenFile(dialog);
}

std::optional<QString> QtPrompt::chooseFolder(const QString& title, const QString& start) {
    const QString path = QFileDialog::getExistingDirectory(
        parent_, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QtPrompt::FontChoice> QtPrompt::chooseFont(const QFont& current,
                                                         const QColor& colour) {
    FontColourDialog dialog(current, colour, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The font and colour are read while the local dialog still lives; its child widgets go with
    // it.
    return FontChoice{dialog.font(), dialog.colour()};
}

std::optional<QColor> QtPrompt::chooseColour(const QColor& current) {
    const QColor picked = QColorDialog::getColor(current, parent_, QStringLiteral("颜色"));
    if (!picked.isValid()) {
        return std::nullopt;
    }
    return picked;
}

} // namespace toolkit
