// 使用说明: the guide beside the program (a build, a portable folder) or the installed one,
// opened by the desktop; where it is said in a message when it cannot be opened.
#include "stage/user_guide.h"
#include "tests/support/scripted_prompt.h"
#include "toolkit/qt_prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class UserGuideTest : public QObject {
    Q_OBJECT
  private slots:
    // Each ScriptedPrompt built this way brings its own empty Script, so answers and messages left
    // over from one test or data row cannot reach the next.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void theGuideBesideTheProgramIsOpened_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("nothing opens it") << false;
    }
    void theGuideBesideTheProgramIsOpened() {
        QFETCH(bool, opens);
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("docs")));
        const QString guide = program.filePath(QStringLiteral("docs/operator-guide.zh-CN.md"));
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file is enough: the opener passed in below never reads it, only the path
        // counts.
        file.close();
        QStringList opened;
        if (!opens) {
            // Only the failing row leads to a message box. Its answer has to be queued beforehand,
            // or the prompt would open a real box and the test would wait in it.
            prompt_.queueAnswer(core::Answer::Ok);
        }
        // The lambda takes the place of the desktop: it notes the path and its result says whether
        // anything opened it, so no outside program starts.
        stage::openUserGuide(prompt_, program.path(), [&](const QString& path) {
            opened << path;
            return opens;
        });
        // Comparing the whole list also proves that the opener was called exactly once.
        QCOMPARE(opened, QStringList{guide});
        if (opens) {
            QVERIFY(prompt_.shownMessages().isEmpty());
        } else {
            QCOMPARE(
                prompt_.shownMessages(),
                QStringList{QStringLiteral("使用说明|没有能打开使用说明的程序。使用说明在：\n") +
                            guide});
        }
    }

    // Installed, the program is in …/bin and the guide in …/share/doc/quorvane.
    void withoutAGuideBesideItTheInstalledPlaceIsSaid() {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        const QString installed =
            prefix.filePath(QStringLiteral("share/doc/quorvane/operator-guide.zh-CN.md"));
        // The path is given although nothing exists there yet, and it comes without a ".." in it:
        // from prefix/bin to prefix/share/doc.
        QCOMPARE(stage::userGuidePath(bin), installed);
        bool asked = false;
        prompt_.queueAnswer(core::Answer::Ok);
        stage::openUserGuide(prompt_, bin, [&](const QString&) { return asked = true; });
        // With no file in either place the opener must not be tried at all; the message is the
        // whole outcome.
        QVERIFY(!asked);
        QCOMPARE(prompt_.shownMessages(),
                 QStringList{QStringLiteral("使用说明|找不到使用说明。安装的程序把它放在：\n") +
                             installed});

        // The same prefix, now with the guide in place. The one queued answer was used up above,
        // so this call has to manage without a message.
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/doc/quorvane")));
        QFile file(installed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList opened;
        stage::openUserGuide(prompt_, bin, [&](const QString& path) {
            opened << path;
            return true;
        });
        QCOMPARE(opened, QStringList{installed});
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(UserGuideTest)
#include "user_guide_test.moc"
