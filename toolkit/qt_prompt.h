#pragma once
// Message boxes, input boxes and the file, font and colour dialogs, behind one interface so
// that tests answer them in advance (nothing blocks when an answer is queued).
#include "core/prompt.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace toolkit {

class QtPrompt : public core::Prompt {
  public:
    explicit QtPrompt(QWidget* parent) : parent_(parent) {}

    // The window the dialogs stand over: the stage, or the operator's console while it is open,
    // so that the audience sees no dialog.
    QWidget* parentWindow() const { return parent_; }
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    core::Answer ask(const std::string& text, const std::string& title, core::Buttons buttons,
                     core::Icon icon) override;
    std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                       const std::string& initial) override;
    // An editable list: the choices, or any typed text. Answered from the queue of texts.
    std::optional<std::string> askTextOffering(const std::string& prompt, const std::string& title,
                                               const std::vector<std::string>& choices) override;

    // A file to open; `filter` in the form "描述(*.jpg)|*.jpg". Nothing on Cancel.
    std::optional<QString> openFile(const QString& filter);
    // A file to save to, starting at `suggested`; same filter form. Answered from the same
    // queue as openFile. Nothing on Cancel.
    std::optional<QString> saveFile(const QString& filter, const QString& suggested);
    // A folder, starting at `start`. Answered from the same queue as openFile. Nothing on
    // Cancel.
    std::optional<QString> chooseFolder(const QString& title, const QString& start);
    // The font dialog: the chosen font and colour, or nothing on Cancel.
    struct FontChoice {
        QFont font;
        QColor colour;
    };
    std::optional<FontChoice> chooseFont(const QFont& current, const QColor& colour);
    std::optional<QColor> chooseColour(const QColor& current);

    // Tests: queue the next answers; each dialog takes the first queued answer of its kind
    // instead of opening. Every message shown is recorded as "title|text".
    static void queueAnswer(core::Answer answer);
    static void queueText(std::optional<QString> text);
    static void queueFile(std::optional<QString> path);
    static void queueFont(std::optional<FontChoice> choice);
    static void queueColour(std::optional<QColor> colour);
    static QStringList& shownMessages();
    static void resetQueues();

  private:
    QWidget* parent_;
};

} // namespace toolkit
