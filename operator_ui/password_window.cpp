/*
 * Guards the settings with a password and lets the operator replace it. Both buttons first compare
 * the entry with the stored record; a match then either calls the caller's admit callback or leads
 * to a prompt for a new password. A new password is stored as a salted digest record, an empty one
 * as an empty value.
 */
#include "operator_ui/password_window.h"

#include "settings/password.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "toolkit/gbk_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace operator_ui {

namespace keys = settings::keys;

// The prompt is rebuilt over this dialog, so its messages belong to this window and not to the
// caller's.
PasswordWindow::PasswordWindow(settings::SettingsFile& settings, std::function<void()> admit,
                               const toolkit::QtPrompt& prompt, QWidget* owner,
                               std::function<std::string()> newSalt)
    : QDialog(owner), settings_(settings), admit_(std::move(admit)), newSalt_(std::move(newSalt)),
      prompt_(prompt.over(this)) {
    setObjectName(QStringLiteral("窗口_密码"));
    setWindowTitle(QStringLiteral("密码设置！"));
    setFixedSize(380, 180);
    setModal(true);

    auto* label = new QLabel(QStringLiteral("输入密码(初始密码为空)："), this);
    label->setObjectName(QStringLiteral("标签1"));
    label->setGeometry(8, 24, 144, 32);

    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("编辑框1"));
    entry_->setGeometry(160, 24, 192, 32);
    entry_->setEchoMode(QLineEdit::Password);
    // Every character shows as "*".
    entry_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    entry_->setContextMenuPolicy(Qt::NoContextMenu);

    // Created before the change button: a QDialog without an explicit default lets the first push
    // button in focus order answer Enter, so Enter in the entry box tries to open the settings.
    auto* enter = new QPushButton(QStringLiteral("进入设置"), this);
    enter->setObjectName(QStringLiteral("按钮_登陆"));
    enter->setGeometry(85, 80, 80, 32);
    connect(enter, &QPushButton::clicked, this, &PasswordWindow::enterSettings);

    auto* change = new QPushButton(QStringLiteral("修改密码"), this);
    change->setObjectName(QStringLiteral("按钮_修改密码"));
    change->setGeometry(209, 80, 80, 32);
    connect(change, &QPushButton::clicked, this, &PasswordWindow::changePassword);

    entry_->setFocus(Qt::OtherFocusReason);
}

// GBK, the same encoding the prompt returns for a new password, so equal text gives equal bytes
// when digested.
std::string PasswordWindow::entry() const {
    return toolkit::toGbk(entry_->text());
}

// The stored value is read afresh at each check, so a change made through this window counts at
// once.
bool PasswordWindow::entryMatches() const {
    return settings::passwordMatches(entry(), settings_.readValue(keys::zbt, keys::password));
}

void PasswordWindow::enterSettings() {
    if (!entryMatches()) {
        prompt_->message(toolkit::gbkFromUtf8("密码不正确！请重新输入。"));
        return;
    }
    admit_();
    accept();
}

void PasswordWindow::changePassword() {
    if (!entryMatches()) {
        prompt_->message(toolkit::gbkFromUtf8("请在密码框输入原始密码后再修改！"));
        return;
    }
    // A cancelled prompt falls back to the entry, which has just matched, so the password itself
    // stays the same. An empty answer is different from cancelling: it removes the password.
    const std::string password =
        prompt_->askText(toolkit::gbkFromUtf8("请输入密码"), toolkit::gbkFromUtf8("请输入密码"), {})
            .value_or(entry());
    // Handled before any digest is made, because "no password" is kept as an empty value. The
    // window stays open here.
    if (password.empty()) {
        settings_.writeValue(keys::zbt, keys::password, {});
        prompt_->message(toolkit::gbkFromUtf8("您没有设置任何密码！"));
        return;
    }
    // A record the program could not read back would lock the owner out: the old password
    // stays instead.
    const auto record = settings::digestRecord(password, newSalt_());
    if (!record) {
        prompt_->message(
            toolkit::gbkFromUtf8("密码未能保存：系统没有提供随机数，密码没有修改，请重试！"));
        return;
    }
    settings_.writeValue(keys::zbt, keys::password, *record);
    prompt_->message(toolkit::gbkFromUtf8("设置成功！请牢记您的密码！"));
    // Closes the window without calling admit_, so a changed password does not by itself open the
    // settings.
    accept();
}

} // namespace operator_ui
