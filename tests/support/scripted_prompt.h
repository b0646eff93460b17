/*
 * Overrides the dialog calls of QtPrompt so that a test can script them. The queue methods fill
 * one deque for each kind of answer, and an override pops the front of its deque or falls through
 * to the real dialog. The deques and the message record sit in one Script held by shared_ptr,
 * which is how several prompts come to share them. Answers must be queued before the code that
 * asks is run, since an unanswered dialog is modal and waits. Strings cross the core interface as
 * GBK and are kept here as QString.
 */
#pragma once
// The prompt a widget test passes to the windows it builds: each dialog takes the first answer
// queued for its kind instead of opening, and opens for real when none is queued (a test that
// looks at the real box). Every message box asked is recorded as "title|text". Prompts made
// with `over` for other windows answer from the same queues.
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <utility>

namespace test_support {

class ScriptedPrompt : public toolkit::QtPrompt {
  public:
    // Starts with no parent window and a new, empty Script; assigning such a prompt to an old one
    // is therefore a full reset.
    ScriptedPrompt() : ScriptedPrompt(nullptr, std::make_shared<Script>()) {}

    void queueAnswer(core::Answer answer) { script_->answers.push_back(answer); }
    // A queued nullopt plays the user who cancels. That differs from queuing nothing, which opens
    // the real dialog.
    void queueText(std::optional<QString> text) { script_->texts.push_back(std::move(text)); }
    // Answers openFile, saveFile and chooseFolder alike.
    void queueFile(std::optional<QString> path) { script_->files.push_back(std::move(path)); }
    void queueFont(std::optional<FontChoice> choice) {
        script_->fonts.push_back(std::move(choice));
    }
    void queueColour(std::optional<QColor> colour) {
        script_->colours.push_back(std::move(colour));
    }
    // A reference to the live list, so a test may clear it between two steps.
    QStringList& shownMessages() { return script_->shown; }

    std::unique_ptr<toolkit::QtPrompt> over(QWidget* window) const override {
        // Written with new because the constructor that takes a Script is private and
        // std::make_unique could not call it.
        return std::unique_ptr<ScriptedPrompt>(new ScriptedPrompt(window, script_));
    }

    core::Answer ask(const std::string& text, const std::string& title, core::Buttons buttons,
                     core::Icon icon) override {
        // Recorded before the queue is looked at, so a box that then opens for real is in the list
        // too.
        script_->shown << captionOf(title) + QLatin1Char('|') + toolkit::fromGbk(text);
        core::Answer answer{};
        if (take(script_->answers, answer)) {
            return answer;
        }
        return QtPrompt::ask(text, title, buttons, icon);
    }
    std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                       const std::string& initial) override {
        std::optional<QString> text;
        if (take(script_->texts, text)) {
            return gbkOf(text);
        }
        return QtPrompt::askText(prompt, title, initial);
    }
    std::optional<std::string> askTextOffering(const std::string& prompt, const std::string& title,
                                               const std::vector<std::string>& choices) override {
        std::optional<QString> text;
        // Draws on the same queue as askText, so texts are used in the order of the calls,
        // whichever of the two is asked.
        if (take(script_->texts, text)) {
            return gbkOf(text);
        }
        return QtPrompt::askTextOffering(prompt, title, choices);
    }
    std::optional<QString> openFile(const QString& filter) override {
        std::optional<QString> path;
        if (take(script_->files, path)) {
            return path;
        }
        return QtPrompt::openFile(filter);
    }
    std::optional<QString> saveFile(const QString& filter, const QString& suggested) override {
        std::optional<QString> path;
        if (take(script_->files, path)) {
            return path;
        }
        return QtPrompt::saveFile(filter, suggested);
    }
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override {
        std::optional<QString> path;
        if (take(script_->files, path)) {
            return path;
        }
        return QtPrompt::chooseFolder(title, start);
    }
    std::optional<FontChoice> chooseFont(const QFont& current, const QColor& colour) override {
        std::optional<FontChoice> choice;
        if (take(script_->fonts, choice)) {
            return choice;
        }
        return QtPrompt::chooseFont(current, colour);
    }
    std::optional<QColor> chooseColour(const QColor& current) override {
        std::optional<QColor> colour;
        if (take(script_->colours, colour)) {
            return colour;
        }
        return QtPrompt::chooseColour(current);
    }

  private:
    // The state that prompts share: unused answers in order of use, and the messages so far.
    struct Script {
        std::deque<core::Answer> answers;
        std::deque<std::optional<QString>> texts;
        std::deque<std::optional<QString>> files;
        std::deque<std::optional<FontChoice>> fonts;
        std::deque<std::optional<QColor>> colours;
        QStringList shown;
    };

    ScriptedPrompt(QWidget* parent, std::shared_ptr<Script> script)
        : QtPrompt(parent), script_(std::move(script)) {}

    // Takes the first queued answer into `answer`; false when none is queued.
    template <typename T> static bool take(std::deque<T>& queue, T& answer) {
        // The result, not the value, tells whether something was queued: a queued nullopt gives
        // true with an empty optional, while an empty queue leaves the caller's variable as it
        // was.
        if (queue.empty()) {
            return false;
        }
        answer = std::move(queue.front());
        queue.pop_front();
        return true;
    }
    static std::optional<std::string> gbkOf(const std::optional<QString>& text) {
        // A cancelled answer stays nullopt and does not turn into an empty string.
        return text ? std::optional(toolkit::toGbk(*text)) : std::nullopt;
    }

    // Shared, not owned alone: a prompt made by over keeps the Script alive, and goes on using it
    // even if the prompt it came from is given a new one.
    std::shared_ptr<Script> script_;
};

} // namespace test_support
