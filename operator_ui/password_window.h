#pragma once
// 窗口_密码: the gate in front of the settings panel. It admits the operator whose entry
// matches the stored password (none at first: the empty entry), or changes the password.
// The entry, the password and its stored form are never shown or logged.
#include "settings/password.h"
#include "toolkit/qt_prompt.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLineEdit;

namespace settings {
class SettingsFile;
}

namespace operator_ui {

class PasswordWindow : public QDialog {
    Q_OBJECT
  public:
    // `admit` is called when the entry opens the settings; `newSalt` gives the salt of a new
    // password record (the system's random source; tests stand in for a source that fails).
    // Its messages stand over it as `prompt`'s kind.
    PasswordWindow(settings::SettingsFile& settings, std::function<void()> admit,
                   const toolkit::QtPrompt& prompt, QWidget* owner,
                   std::function<std::string()> newSalt = settings::newSalt);

    // 进入设置 and 修改密码.
    void enterSettings();
    void changePassword();

  private:
    std::string entry() const; // GBK
    bool entryMatches() const;

    settings::SettingsFile& settings_;
    std::function<void()> admit_;
    std::function<std::string()> newSalt_;
    std::unique_ptr<toolkit::QtPrompt> prompt_;
    QLineEdit* entry_; // 编辑框1
};

} // namespace operator_ui
