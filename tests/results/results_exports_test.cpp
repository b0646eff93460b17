// 导出中奖结果 and 查看未中奖名单, on real files in a temporary run directory.
#include "core/candidate_pool.h"
#include "results/exports.h"
#include "results/list_window.h"
#include "tests/support/scripted_prompt.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using toolkit::toGbk;

namespace {

// An unreadable or missing file gives a marker text, not an empty array, so a comparison with
// empty results cannot pass by accident.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file is closed, and so flushed, on leaving the function, before the caller goes on to export
// or read.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray raw(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A pool of "号码001" … in list order.
core::CandidatePool poolOf(int count) {
    // Numbers are padded to three digits, so 7 becomes 号码007, and each line goes in as GBK with CR
    // LF.
    std::string list;
    for (int i = 1; i <= count; ++i) {
        list += toGbk(QStringLiteral("号码%1").arg(i, 3, 10, QLatin1Char('0'))) + "\r\n";
    }
    core::CandidatePool pool;
    pool.loadPool(list);
    return pool;
}

} // namespace

class ResultsExportsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void exportWritesResultsExactlyAndOpensThem_data();
    void exportWritesResultsExactlyAndOpensThem();
    void nonWinnerListInPoolOrder();
    void showNonWinners();
    void listWindowSavesGbkWithCrLf();
    void listWindowSaveCancelledOrFailing();

  private:
    std::unique_ptr<QTemporaryDir> dir_;

  private:
    test_support::ScriptedPrompt prompt_;
};

// Qt Test calls this before each test function and each data row, so every row starts with an
// empty directory and a newly built prompt.
void ResultsExportsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompt_ = test_support::ScriptedPrompt();
}

void ResultsExportsTest::cleanup() {
    dir_.reset();
}

void ResultsExportsTest::exportWritesResultsExactlyAndOpensThem_data() {
    QTest::addColumn<QByteArray>("before"); // the file's bytes beforehand, or none
    QTest::addColumn<QByteArray>("results");

    const QByteArray winners =
        raw(toGbk(QStringLiteral("张三  ------  一等奖\r\n（李四---放弃领奖）\r\n")));
    QTest::newRow("new file") << QByteArray() << winners;
    // The 4096 old bytes outnumber the new ones, so a file that was not cut down would show its
    // old tail.
    QTest::newRow("longer old file replaced") << QByteArray(4096, 'x') << winners;
    QTest::newRow("empty results") << QByteArray("old") << QByteArray();
    // The lone line feed, the missing last line end and the two bytes at the end must pass through
    // with no newline translation or re-encoding.
    QTest::newRow("no line end at the end, bytes kept")
        << QByteArray() << QByteArray("a\r\nb\n\x81\x5c");
}

void ResultsExportsTest::exportWritesResultsExactlyAndOpensThem() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, results);
    const QString path = dir_->filePath(QStringLiteral("抽奖结果.txt"));
    // An empty value means that no file exists beforehand, not that an empty one does.
    if (!before.isEmpty()) {
        writeBytes(path, before);
    }
    QStringList opened;
    results::exportResults(dir_->path().toStdString(), results.toStdString(),
                           [&](const QString& file) {
                               // Noted before the comparison, because a failing QCOMPARE leaves
                               // the lambda at once and the call would go unrecorded.
                               opened << file;
                               QCOMPARE(bytesOf(file), results); // written before it opens
                           });
    QCOMPARE(opened, QStringList{path});
    QCOMPARE(bytesOf(path), results);
    QCOMPARE(QFileInfo(path).size(), qint64(results.size()));
}

void ResultsExportsTest::nonWinnerListInPoolOrder() {
    core::CandidatePool pool = poolOf(100);
    // Five drawn over three cycles, from various places.
    for (std::size_t index :
         {std::size_t(0), std::size_t(41), std::size_t(97), std::size_t(9), std::size_t(50)}) {
        // Each removal moves the later entries down, so an index counts in the pool as it then is:
        // after 0 takes 号码001, 41 is 号码043, 97 is 号码100, 9 is 号码011 and 50 is 号码054.
        pool.removeAt(index);
    }
    const std::string list = results::nonWinnerList(pool);
    QStringList expected;
    for (int i = 1; i <= 100; ++i) {
        if (i != 1 && i != 43 && i != 100 && i != 11 && i != 54) {
            expected << QStringLiteral("号码%1").arg(i, 3, 10, QLatin1Char('0'));
        }
    }
    QCOMPARE(expected.size(), 95);
    QCOMPARE(toolkit::fromGbk(list),
             expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // An empty pool gives an empty text, not a single line end.
    QCOMPARE(results::nonWinnerList(core::CandidatePool()), std::string());
}

void ResultsExportsTest::showNonWinners() {
    // A list left under this name by an earlier run has to be gone once the window is open.
    const QString stale = dir_->filePath(QStringLiteral("未中奖名单.txt"));
    writeBytes(stale, "old list\r\n");
    const core::CandidatePool pool = poolOf(3);
    QStringList splash;
    const results::Splash loading{
        [&](const QString& text) { splash << QStringLiteral("show:") + text; },
        [&] { splash << QStringLiteral("close"); }};

    // The QPointer turns null when the window is deleted, which is what the last check waits for.
    QPointer<results::ListWindow> window =
        results::showNonWinners(nullptr, prompt_, dir_->path().toStdString(), pool, loading);
    QVERIFY(window);
    QCOMPARE(splash,
             (QStringList{QStringLiteral("show:正在导出，请稍后..."), QStringLiteral("close")}));
    QVERIFY(!QFile::exists(stale));
    QVERIFY(window->isVisible());
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("无标题")));
    // Inside the window lines end in a bare line feed; CR LF comes back when the text is saved.
    QCOMPARE(window->text(), QStringLiteral("号码001\n号码002\n号码003\n"));
    // Nothing is written to the run directory.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    window->close();
    // The check is repeated while events are processed, since a deletion left to the event loop
    // would not have happened right after close().
    QTRY_VERIFY(window.isNull()); // deleted once closed
}

void ResultsExportsTest::listWindowSavesGbkWithCrLf() {
    const QString path = dir_->filePath(QStringLiteral("名单.txt"));
    results::ListWindow window(QStringLiteral("王五\r\n赵六\r\n"), prompt_);
    // Plays the save dialog: a path means the operator chose it, an empty optional means the
    // dialog was cancelled.
    window.setSaveChoice([&](QWidget*) { return std::optional<QString>(path); });
    QVERIFY(window.saveAs());
    QCOMPARE(bytesOf(path), raw(toGbk(QStringLiteral("王五\r\n赵六\r\n"))));
    QCOMPARE(window.windowTitle(), QStringLiteral("名单.txt - 未中奖名单"));

    // What the operator typed in the window is what gets saved.
    window.findChild<QPlainTextEdit*>()->appendPlainText(QStringLiteral("孙七"));
    QVERIFY(window.saveAs());
    // The text already ended with a line end, so the appended paragraph comes after an empty line,
    // and nothing follows 孙七.
    QCOMPARE(bytesOf(path), raw(toGbk(QStringLiteral("王五\r\n赵六\r\n\r\n孙七"))));
}

void ResultsExportsTest::listWindowSaveCancelledOrFailing() {
    results::ListWindow window(QStringLiteral("王五\r\n"), prompt_);
    window.setSaveChoice([](QWidget*) { return std::optional<QString>(); });
    QVERIFY(!window.saveAs());
    // Cancelling is no failure, so no message appears.
    QVERIFY(prompt_.shownMessages().isEmpty());

    const QString nowhere = dir_->filePath(QStringLiteral("no/such/dir/名单.txt"));
    window.setSaveChoice([&](QWidget*) { return std::optional<QString>(nowhere); });
    // The failure message waits for an answer, so one is queued before saving.
    prompt_.queueAnswer(core::Answer::Ok);
    QVERIFY(!window.saveAs());
    QCOMPARE(prompt_.shownMessages(),
             QStringList{QStringLiteral("信息：|无法保存文件：") + nowhere});
    // A failed save must not put the file's name in the title.
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("无标题")));
}

QTEST_MAIN(ResultsExportsTest)
#include "results_exports_test.moc"
