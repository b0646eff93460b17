// 使用说明: the guide beside the program (a build, a portable folder) or the installed one,
// opened by the desktop; where it is said in a message when it cannot be opened.
#include "stage/user_guide.h"
#include "toolkit/qt_prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using toolkit::QtPrompt;

class UserGuideTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { QtPrompt::resetQueues(); }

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
        file.close();
        QStringList opened;
        QtPrompt prompt(nullptr);
        if (!opens) {
            QtPrompt::queueAnswer(core::Answer::Ok);
        }
        stage::openUserGuide(prompt, program.path(), [&](const QString& path) {
            opened << path;
            return opens;
        });
        QCOMPARE(opened, QStringList{guide});
        if (opens) {
            QVERIFY(QtPrompt::shownMessages().isEmpty());
        } else {
            QCOMPARE(
                QtPrompt::shownMessages(),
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
        QCOMPARE(stage::userGuidePath(bin), installed);
        bool asked = false;
        QtPrompt prompt(nullptr);
        QtPrompt::queueAnswer(core::Answer::Ok);
        stage::openUserGuide(prompt, bin, [&](const QString&) { return asked = true; });
        QVERIFY(!asked);
        QCOMPARE(QtPrompt::shownMessages(),
                 QStringList{QStringLiteral("使用说明|找不到使用说明。安装的程序把它放在：\n") +
                             installed});

        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/doc/quorvane")));
        QFile file(installed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList opened;
        stage::openUserGuide(prompt, bin, [&](const QString& path) {
            opened << path;
            return true;
        });
        QCOMPARE(opened, QStringList{installed});
    }
};

QTEST_MAIN(UserGuideTest)
#include "user_guide_test.moc"
