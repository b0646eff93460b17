// The password window 窗口_密码: who is admitted to the settings panel, how the password is
// changed and stored, and that no password is ever shown.
#include "operator_fixture.h"
#include "operator_ui/password_window.h"
#include "settings/password.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>

using operator_ui::PasswordWindow;
using stage_test::find;
using stage_test::gbk;
using stage_test::Recorded;
using stage_test::RunDirectory;
using stage_test::startedOperatorStage;

namespace {

// Compared whole with what the prompt recorded, so the part before the bar has to match too.
const char* const kWrongEntry = "信息：|密码不正确！请重新输入。";
const char* const kWrongForChange = "信息：|请在密码框输入原始密码后再修改！";
const char* const kChanged = "信息：|设置成功！请牢记您的密码！";
const char* const kNoPassword = "信息：|您没有设置任何密码！";
const char* const kNoRandom = "信息：|密码未能保存：系统没有提供随机数，密码没有修改，请重试！";

// A password window over a settings file of its own, counting the admissions.
struct Gate {
    explicit Gate(const toolkit::QtPrompt& dialogs) : prompt(dialogs) {}

    // Members are built in the order they are declared: settings needs the directory's path, and
    // window needs settings and prompt. Moving window further up would hand it members that do not
    // exist yet.
    RunDirectory run;
    settings::SettingsFile settings{run.file("peizhi.a")};
    int admitted = 0;
    const toolkit::QtPrompt& prompt;
    // The callback captures this, so the counter belongs to this one Gate; tests that open a
    // second window pass a callback of their own.
    PasswordWindow window{settings, [this] { ++admitted; }, prompt, nullptr};

    void type(const QString& entry) {
        auto* box = find<QLineEdit>(window, "编辑框1");
        box->setText(entry);
    }
    // An empty string stands for no password, which the tests below compare with directly.
    std::string stored() const { return settings.readValue("zbt", "password"); }
    void click(const char* button) { find<QPushButton>(window, button)->click(); }
};

// Each call takes a new salt, so two records of the same password differ as text while both match
// it.
std::string recordOf(const char* password) {
    return *settings::digestRecord(password, settings::newSalt());
}

QStringList messages(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

} // namespace

// Each slot makes its own run directory, so no stored password reaches the next test. The prompt
// is the one shared object, and windows keep using it by reference, so it is reset by assignment.
class PasswordWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Every message box of the window has only an OK button.
    void init() {
        // Drops the messages and answers left by the test before, as the message lists are
        // compared from their first entry. Eight answers leave room to spare: the longest list
        // checked here has five messages.
        prompt_ = test_support::ScriptedPrompt();
        for (int i = 0; i < 8; ++i) {
            prompt_.queueAnswer(core::Answer::Ok);
        }
    }

    void theWindowHasItsDesign() {
        Gate gate(prompt_);
        PasswordWindow& w = gate.window;
        QCOMPARE(w.objectName(), QStringLiteral("窗口_密码"));
        QCOMPARE(w.windowTitle(), QStringLiteral("密码设置！"));
        QCOMPARE(w.size(), QSize(380, 180));
        // The menu test at the end finds the window through activeModalWidget, which relies on
        // this.
        QVERIFY(w.isModal());
        QCOMPARE(find<QLabel>(w, "标签1")->text(), QStringLiteral("输入密码(初始密码为空)："));
        QCOMPARE(find<QLabel>(w, "标签1")->geometry(), QRect(8, 24, 144, 32));
        auto* entry = find<QLineEdit>(w, "编辑框1");
        QCOMPARE(entry->geometry(), QRect(160, 24, 192, 32));
        QCOMPARE(entry->text(), QString());
        QCOMPARE(entry->echoMode(), QLineEdit::Password);
        // The style is asked with the box itself as argument, so a style that applies to this
        // widget only is seen too.
        QCOMPARE(entry->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, entry),
                 int('*'));
        QCOMPARE(find<QPushButton>(w, "按钮_登陆")->text(), QStringLiteral("进入设置"));
        QCOMPARE(find<QPushButton>(w, "按钮_登陆")->geometry(), QRect(85, 80, 80, 32));
        QCOMPARE(find<QPushButton>(w, "按钮_修改密码")->text(), QStringLiteral("修改密码"));
        QCOMPARE(find<QPushButton>(w, "按钮_修改密码")->geometry(), QRect(209, 80, 80, 32));
    }

    void withoutAPasswordOnlyTheEmptyEntryOpens() {
        Gate gate(prompt_);
        gate.type(QStringLiteral("x"));
        gate.click("按钮_登陆");
        QCOMPARE(gate.admitted, 0);
        QCOMPARE(prompt_.shownMessages(), messages({kWrongEntry}));
        QCOMPARE(find<QLineEdit>(gate.window, "编辑框1")->text(), QStringLiteral("x"));
        // Rejected is also the result of a dialog that was never closed, so this shows only that
        // the wrong entry did not accept the window.
        QCOMPARE(gate.window.result(), int(QDialog::Rejected));

        gate.type(QString());
        gate.click("按钮_登陆");
        QCOMPARE(gate.admitted, 1);
        QCOMPARE(gate.window.result(), int(QDialog::Accepted));
        // Still the one message from the wrong entry: an admission shows none.
        QCOMPARE(prompt_.shownMessages(), messages({kWrongEntry}));
    }

    void aChangedPasswordIsStoredAsADigestAndAsked() {
        Gate gate(prompt_);
        // Queued before the click, because the click runs the whole change, input included, before
        // it returns.
        prompt_.queueText(QStringLiteral("秘密Ab1"));
        gate.click("按钮_修改密码");
        QCOMPARE(prompt_.shownMessages(), messages({kChanged}));
        QCOMPARE(gate.window.result(), int(QDialog::Accepted));
        // Accepted alone does not mean admission: a change closes the window the same way but
        // never calls the callback.
        QCOMPARE(gate.admitted, 0);
        QVERIFY(QString::fromStdString(gate.stored()).startsWith(QLatin1String("$pbkdf2-sha256$")));
        // Searched for as GBK bytes, since a search for the UTF-8 form would miss a copy kept in
        // GBK.
        QVERIFY(gate.stored().find(gbk("秘密")) == std::string::npos);

        // Another opening of the window asks for it: exactly that text opens.
        PasswordWindow again(
            gate.settings, [&gate] { ++gate.admitted; }, prompt_, nullptr);
        auto* entry = find<QLineEdit>(again, "编辑框1");
        // Nothing, another letter case, a trailing space and a leading space: the entry is neither
        // trimmed nor case-folded before it is compared.
        for (const QString& wrong : {QString(), QStringLiteral("秘密ab1"),
                                     QStringLiteral("秘密Ab1 "), QStringLiteral(" 秘密Ab1")}) {
            entry->setText(wrong);
            find<QPushButton>(again, "按钮_登陆")->click();
        }
        QCOMPARE(gate.admitted, 0);
        entry->setText(QStringLiteral("秘密Ab1"));
        find<QPushButton>(again, "按钮_登陆")->click();
        QCOMPARE(gate.admitted, 1);
        // One message for the change and four for the wrong entries; the right entry adds none.
        QCOMPARE(prompt_.shownMessages(),
                 messages({kChanged, kWrongEntry, kWrongEntry, kWrongEntry, kWrongEntry}));
        for (const QString& shown : prompt_.shownMessages()) {
            QVERIFY(!shown.contains(QStringLiteral("秘密")));
        }
    }

    void aChangeNeedsTheCurrentPassword() {
        Gate gate(prompt_);
        gate.settings.writeValue("zbt", "password", recordOf("abc"));
        const std::string before = gate.stored();
        gate.type(QStringLiteral("abd"));
        // Had the window asked for a new password in spite of the wrong entry, this text would
        // have been stored; the unchanged record below shows that it was not.
        prompt_.queueText(QStringLiteral("new"));
        gate.click("按钮_修改密码");
        QCOMPARE(prompt_.shownMessages(), messages({kWrongForChange}));
        QCOMPARE(gate.stored(), before);
        QCOMPARE(gate.window.result(), int(QDialog::Rejected));
    }

    void cancellingTheInputStoresTheCurrentPasswordAnew() {
        Gate gate(prompt_);
        gate.settings.writeValue("zbt", "password", recordOf("abc"));
        const std::string before = gate.stored();
        gate.type(QStringLiteral("abc"));
        // nullopt is a cancelled input, while an empty QString is an empty text that was
        // confirmed. With a password set, the first keeps it and the second removes it.
        prompt_.queueText(std::nullopt);
        gate.click("按钮_修改密码");
        QCOMPARE(prompt_.shownMessages(), messages({kChanged}));
        // The text of the record changes although the password does not, because it is made again
        // with a new salt.
        QVERIFY(gate.stored() != before);
        QVERIFY(settings::passwordMatches("abc", gate.stored()));
        QCOMPARE(gate.window.result(), int(QDialog::Accepted));
    }

    void cancellingWithoutAPasswordKeepsNone() {
        Gate gate(prompt_);
        prompt_.queueText(std::nullopt);
        // The box is still empty, which counts as the right entry while no password is set, so the
        // change gets as far as the input.
        gate.click("按钮_修改密码");
        QCOMPARE(prompt_.shownMessages(), messages({kNoPassword}));
        QCOMPARE(gate.stored(), std::string());
        QCOMPARE(gate.window.result(), int(QDialog::Rejected));
    }

    void changingToAnEmptyPasswordRemovesIt() {
        Gate gate(prompt_);
        gate.settings.writeValue("zbt", "password", recordOf("abc"));
        gate.type(QStringLiteral("abc"));
        prompt_.queueText(QString());
        gate.click("按钮_修改密码");
        QCOMPARE(prompt_.shownMessages(), messages({kNoPassword}));
        QCOMPARE(gate.stored(), std::string());
        QCOMPARE(gate.window.result(), int(QDialog::Rejected));
        // The same window is used on after the removal, and now the empty entry opens where "abc"
        // was needed before.
        gate.type(QString());
        gate.click("按钮_登陆");
        QCOMPARE(gate.admitted, 1);
    }

    // Without random bytes no sound record can be made: the window says so, and the password
    // that was there (one, or none) still opens the settings.
    void withoutRandomBytesThePasswordStaysAsItWas() {
        // Stands in for the source of random bytes; an empty string means that it had none to
        // give.
        const auto noRandom = [] { return std::string(); };
        for (const bool hadPassword : {true, false}) {
            // init runs once for the slot, not for each pass, so the prompt is reset here. One
            // answer is enough, as one message box is expected per pass.
            prompt_ = test_support::ScriptedPrompt();
            prompt_.queueAnswer(core::Answer::Ok);
            Gate gate(prompt_);
            if (hadPassword) {
                gate.settings.writeValue("zbt", "password", recordOf("abc"));
            }
            const std::string before = gate.stored();
            const QString current = hadPassword ? QStringLiteral("abc") : QString();
            // A second window over the Gate's settings and counter, since the Gate's own window is
            // built without the failing source.
            PasswordWindow window(
                gate.settings, [&gate] { ++gate.admitted; }, prompt_, nullptr, noRandom);
            find<QLineEdit>(window, "编辑框1")->setText(current);
            prompt_.queueText(QStringLiteral("新密码"));
            find<QPushButton>(window, "按钮_修改密码")->click();
            QCOMPARE(prompt_.shownMessages(), messages({kNoRandom}));
            QCOMPARE(gate.stored(), before);
            QCOMPARE(window.result(), int(QDialog::Rejected));
            // The box still holds the current password, or nothing in the second pass, so this
            // click proves that the old state opens the settings.
            find<QPushButton>(window, "按钮_登陆")->click();
            QCOMPARE(gate.admitted, 1);
        }
    }

    void aScrambledPasswordAdmitsAndIsReplacedByADigest() {
        Gate gate(prompt_);
        gate.settings.writeValue("zbt", "password", settings::scrambleText("q7", "\x03\x00"));
        gate.type(QStringLiteral("q7"));
        gate.click("按钮_登陆");
        QCOMPARE(gate.admitted, 1);

        PasswordWindow again(
            gate.settings, [] {}, prompt_, nullptr);
        find<QLineEdit>(again, "编辑框1")->setText(QStringLiteral("q7"));
        // Cancelling stores the current password anew, so the record becomes a digest without the
        // operator choosing another password.
        prompt_.queueText(std::nullopt);
        find<QPushButton>(again, "按钮_修改密码")->click();
        QVERIFY(QString::fromStdString(gate.stored()).startsWith(QLatin1String("$pbkdf2-sha256$")));
        QVERIFY(settings::passwordMatches("q7", gate.stored()));
    }

    // The menu entry opens the window over the stage; the right entry shows the panel.
    void theMenuEntryLeadsThroughTheWindowToThePanel() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        QString opened;
        // Scheduled before the trigger, which does not return while the modal window is open; the
        // timer fires inside that window's event loop. If no modal window is up, opened stays
        // empty and the comparison below fails.
        QTimer::singleShot(0, stage.get(), [&opened] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            opened = modal->objectName();
            find<QPushButton>(*modal, "按钮_登陆")->click();
        });
        stage_test::mainMenu(*stage)->findChild<QAction*>(QStringLiteral("奖项设置"))->trigger();
        QCOMPARE(opened, QStringLiteral("窗口_密码"));
        QVERIFY(find<QWidget>(*stage, "外形框1")->isVisible());
        QVERIFY(find<QPushButton>(*stage, "按钮_保存")->isEnabled());
        QVERIFY(QDir(QString::fromStdString(run.file("奖品图片"))).exists());
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(PasswordWindowTest)
#include "password_window_test.moc"
