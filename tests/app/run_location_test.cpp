// Where the stage keeps its event: a given directory, the event folder of the installed
// program, the portable folder; the first-start layout of the event folder. On real
// directories in a temporary folder.
#include "app/run_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes the missing parent folders first, so callers can name a deep path straight away. The file
// is closed when the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both come back as empty bytes. Checks that a file is absent
// therefore use QFile::exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An installed layout under `root`: PREFIX/bin and the package's template beside it.
QString installedBin(const QString& root) {
    const QString bin = root + QStringLiteral("/usr/bin");
    QDir().mkpath(bin);
    // The template sits at ../share/quorvane/event as seen from bin, and that relation is what
    // marks a program as installed.
    const QString event = root + QStringLiteral("/usr/share/quorvane/event");
    writeFile(event + QStringLiteral("/抽奖号码库.txt"), "QV1001 王伟\r\n");
    // The template carries the settings as peizhi.ini; under the name peizhi.a they exist only in
    // a folder laid out from it.
    writeFile(event + QStringLiteral("/peizhi.ini"), "[zbt]\r\n");
    // Plain text in place of a picture, since the bytes are only copied and compared.
    writeFile(event + QStringLiteral("/wav/kaishi.jpg"), "start picture");
    return bin;
}

} // namespace

// Every slot builds its own QTemporaryDir, which is deleted when the slot ends, so the tests share
// no files and may run in any order.
class RunLocationTest : public QObject {
    Q_OBJECT
  private slots:
    void aGivenDirectoryWins() {
        QTemporaryDir root;
        // An installed program on purpose: without the argument this bin would lead to the event
        // folder, so Given shows that the argument comes first.
        const QString bin = installedBin(root.path());
        const QString event = root.filePath(QStringLiteral("年会"));
        QDir().mkpath(event);
        const auto choice =
            launch::chooseRunDirectory({event}, bin, root.filePath(QStringLiteral("docs")));
        QVERIFY(choice.error.isEmpty());
        QCOMPARE(choice.source, launch::RunDirectorySource::Given);
        QCOMPARE(choice.path, event);
    }

    void aRelativeGivenDirectoryBecomesAbsolute() {
        QTemporaryDir root;
        QDir().mkpath(root.filePath(QStringLiteral("a/b")));
        // The current directory belongs to the whole process. It is put back right after the call,
        // before any check can return early.
        const QString before = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("a")));
        const auto choice =
            launch::chooseRunDirectory({QStringLiteral("./b/")}, root.path(), root.path());
        QDir::setCurrent(before);
        QCOMPARE(choice.source, launch::RunDirectorySource::Given);
        // The temporary folder may be reached through a symbolic link, so both sides are resolved
        // before they are compared. The two checks after this look at the path as returned:
        // absolute, and without the slash that "./b/" ended in.
        QCOMPARE(QFileInfo(choice.path).canonicalFilePath(),
                 QFileInfo(root.filePath(QStringLiteral("a/b"))).canonicalFilePath());
        QVERIFY(QDir::isAbsolutePath(choice.path));
        QVERIFY(!choice.path.endsWith('/'));
    }

    void aCommandLineThatCannotBeFollowedIsAnError() {
        QTemporaryDir root;
        const QString file = root.filePath(QStringLiteral("list.txt"));
        writeFile(file, "x");
        // A directory that does not exist, a file in place of a directory, two directories at
        // once, and an option that is not a directory.
        const QStringList bad[] = {{root.filePath(QStringLiteral("missing"))},
                                   {file},
                                   {root.path(), root.path()},
                                   {QStringLiteral("--help")}};
        for (const QStringList& arguments : bad) {
            const auto choice = launch::chooseRunDirectory(arguments, root.path(), root.path());
            QVERIFY2(!choice.error.isEmpty(), qPrintable(arguments.join(' ')));
            // With an error there is no path, so a caller cannot go on with half an answer.
            QVERIFY(choice.path.isEmpty());
        }
    }

    void theInstalledProgramKeepsItsEventInTheDocuments() {
        QTemporaryDir root;
        const QString bin = installedBin(root.path());
        // The test does not create this folder; the choice is made without it being there.
        const QString documents = root.filePath(QStringLiteral("home/文档"));
        const auto choice = launch::chooseRunDirectory({}, bin, documents);
        QVERIFY(choice.error.isEmpty());
        QCOMPARE(choice.source, launch::RunDirectorySource::EventFolder);
        // The event gets a folder of its own inside the documents, and the template's path comes
        // along for prepareEventFolder.
        QCOMPARE(choice.path, documents + QStringLiteral("/Quorvane 抽奖"));
        QCOMPARE(choice.templateDirectory,
                 root.filePath(QStringLiteral("usr/share/quorvane/event")));
    }

    void aPortableFolderIsItsOwnRunDirectory() {
        QTemporaryDir root;
        // Nothing lies at build/share/quorvane/event, which is where a template for this folder
        // would have to be.
        const QString run = root.filePath(QStringLiteral("build/run"));
        QDir().mkpath(run);
        // Package data elsewhere on the machine does not make a copied folder "installed".
        installedBin(root.path());
        const auto choice =
            launch::chooseRunDirectory({}, run, root.filePath(QStringLiteral("docs")));
        QVERIFY(choice.error.isEmpty());
        QCOMPARE(choice.source, launch::RunDirectorySource::Portable);
        // The folder of the program itself, not one below it as in the installed case.
        QCOMPARE(choice.path, run);
    }

    void aNewEventFolderIsLaidOutFromTheTemplate() {
        QTemporaryDir root;
        const QString bin = installedBin(root.path());
        // Neither home nor Documents is made by the test, so laying out the folder has to cope
        // with missing parents.
        const QString documents = root.filePath(QStringLiteral("home/Documents"));
        const auto choice = launch::chooseRunDirectory({}, bin, documents);

        QCOMPARE(launch::prepareEventFolder(choice.path, choice.templateDirectory),
                 launch::EventFolderState::Created);
        QCOMPARE(readFile(choice.path + QStringLiteral("/抽奖号码库.txt")),
                 QByteArray("QV1001 王伟\r\n"));
        // The package's peizhi.ini becomes the settings file.
        QCOMPARE(readFile(choice.path + QStringLiteral("/peizhi.a")), QByteArray("[zbt]\r\n"));
        // Renamed, not copied twice: the template's name must not remain beside peizhi.a.
        QVERIFY(!QFile::exists(choice.path + QStringLiteral("/peizhi.ini")));
        QCOMPARE(readFile(choice.path + QStringLiteral("/wav/kaishi.jpg")),
                 QByteArray("start picture"));
        // Nothing else is left in the documents: no staging copy.
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Quorvane 抽奖")});
    }

    void anExistingEventFolderIsNeverTouched() {
        QTemporaryDir root;
        const QString bin = installedBin(root.path());
        // The first call lays the folder out; the edits below then stand for an operator's work
        // between two starts.
        const auto choice = launch::chooseRunDirectory({}, bin, root.path());
        QCOMPARE(launch::prepareEventFolder(choice.path, choice.templateDirectory),
                 launch::EventFolderState::Created);
        const QString list = choice.path + QStringLiteral("/抽奖号码库.txt");
        // One file is changed and two are removed, so the second call could betray itself by
        // overwriting as well as by restoring.
        writeFile(list, "our own list\r\n");
        QFile::remove(choice.path + QStringLiteral("/wav/kaishi.jpg"));
        QFile::remove(choice.path + QStringLiteral("/peizhi.a"));

        // That the folder exists decides the result; what is in it does not count.
        QCOMPARE(launch::prepareEventFolder(choice.path, choice.templateDirectory),
                 launch::EventFolderState::Existing);
        QCOMPARE(readFile(list), QByteArray("our own list\r\n"));
        QVERIFY(!QFile::exists(choice.path + QStringLiteral("/wav/kaishi.jpg")));
        QVERIFY(!QFile::exists(choice.path + QStringLiteral("/peizhi.a")));

        // Not even a missing list comes back: the stage says that the list is missing.
        QFile::remove(list);
        QCOMPARE(launch::prepareEventFolder(choice.path, choice.templateDirectory),
                 launch::EventFolderState::Existing);
        QVERIFY(!QFile::exists(list));
    }

    void withoutItsTemplateNoEventFolderIsMade() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("docs/Quorvane 抽奖"));
        // The template is checked by its absence: the call must report Failed and leave no empty
        // folder, which the next start would take for an existing event.
        QCOMPARE(launch::prepareEventFolder(folder, root.filePath(QStringLiteral("missing"))),
                 launch::EventFolderState::Failed);
        QVERIFY(!QFile::exists(folder));
    }

    void theFirstStartMessageSaysWhereAndWhichFile() {
        // The message has to carry the full path, the name of the list to edit and the menu entry
        // for importing one; the rest of its wording is free.
        const QString text =
            launch::firstStartMessage(QStringLiteral("/home/王伟/文档/Quorvane 抽奖"));
        QVERIFY(text.contains(QStringLiteral("/home/王伟/文档/Quorvane 抽奖")));
        QVERIFY(text.contains(QStringLiteral("抽奖号码库.txt")));
        QVERIFY(text.contains(QStringLiteral("导入参与名单…")));
    }
};

// No window is opened by these tests, so the main without a GUI application is enough.
QTEST_GUILESS_MAIN(RunLocationTest)
#include "run_location_test.moc"
