#pragma once
// Message boxes, input boxes and the file, font and colour dialogs. Every window receives
// the program's prompt and stands its dialogs over itself with `over`; tests pass a prompt of
// their own that answers in advance (nothing blocks).
#include "core/prompt.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace toolkit {

class QtPrompt : public core::Prompt {
  public:
    explicit QtPrompt(QWidget* parent) : parent_(parent) {}

    // The same kind of prompt, standing over `window`: a window of its own keeps one for its
    // own dialogs.
    virtual std::unique_ptr<QtPrompt> over(QWidget* window) const;

    // The window the dialogs stand over: the stage, or the operator's console while it is open,
    // so that the audience sees no dialog.
    QWidget* parentWindow() const { return parent_; }
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    core::Answer ask(const std::string& text, const std::string& title, core::Buttons buttons,
                     core::Icon icon) override;
    std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                       const std::string& initial) override;
    // An editable list: the choices, or any typed text.
    std::optional<std::string> askTextOffering(const std::string& prompt, const std::string& title,
                                               const std::vector<std::string>& choices) override;

    // A file to open; `filter` in the form "描述(*.jpg)|*.jpg". Nothing on Cancel.
    virtual std::optional<QString> openFile(const QString& filter);
    // A file to save to, starting at `suggested`; same filter form. Nothing on Cancel.
    virtual std::optional<QString> saveFile(const QString& filter, const QString& suggested);
    // A folder, starting at `start`. Nothing on Cancel.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start);
    // The font dialog: the chosen font and colour, or nothing on Cancel.
    struct FontChoice {
        QFont font;
        QColor colour;
    };
    virtual std::optional<FontChoice> chooseFont(const QFont& current, const QColor& colour);
    virtual std::optional<QColor> chooseColour(const QColor& current);

    // The caption of a message box asked with `title` (GBK): the default one for none.
    static QString captionOf(const std::string& title);

  private:
    QWidget* parent_;
};

} // namespace toolkit
