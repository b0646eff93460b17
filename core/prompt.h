#pragma once
// Message boxes and input boxes, as the core asks for them. Texts are GBK. The screen shows
// real dialogs; tests answer them in advance.
#include <optional>
#include <string>
#include <vector>

namespace core {

// YesNoDefaultNo and OkCancelDefaultCancel: questions whose default button (Return) declines,
// for a change that a slip of the finger must not make.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo, OkCancelDefaultCancel };
enum class Icon { None, Information, Question, Error };
enum class Answer { Ok, Cancel, Yes, No };

class Prompt {
  public:
    virtual ~Prompt() = default;
    // An empty title means the default title "信息：".
    virtual Answer ask(const std::string& text, const std::string& title, Buttons buttons,
                       Icon icon) = 0;
    // The text confirmed with OK, or nothing on Cancel.
    virtual std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                               const std::string& initial) = 0;
    // An input box that offers `choices` to pick from and still takes any typed text; it starts
    // empty. Where no list can be shown, a plain input box.
    virtual std::optional<std::string>
    askTextOffering(const std::string& prompt, const std::string& title,
                    [[maybe_unused]] const std::vector<std::string>& choices) {
        return askText(prompt, title, {});
    }

    void message(const std::string& text, const std::string& title = {}) {
        ask(text, title, Buttons::Ok, Icon::None);
    }
};

} // namespace core
