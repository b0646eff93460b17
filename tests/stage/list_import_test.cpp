// 导入参与名单…: the importer on a real run directory with the list locked as the stage holds
// it, and its preview window.
#include "core/candidate_pool.h"
#include "core/draw_session.h"
#include "event/audit_log.h"
#include "event/record_files.h"
#include "operator_ui/import_window.h"
#include "platform/crypto.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_file.h"
#include "stage/list_importer.h"
#include "tests/support/scripted_prompt.h"
#include "tests/tools/command_run.h"
#include "toolkit/qt_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using toolkit::QtPrompt;

namespace {

const QString kFixtures = QStringLiteral(QUORVANE_SOURCE_DIR "/tests/office/fixtures/");
const QDateTime kNow(QDate(2026, 12, 15), QTime(19, 5, 7));
const std::string kOldList = platform::gbk("旧名单甲\r\n旧名单乙\r\n");

// A run directory as the stage has it: the list locked, the pool loaded, the records open.
struct Run {
    QTemporaryDir dir;
    settings::SettingsFile settingsFile{file("peizhi.a")};
    event::RecordFiles records{dir.path().toStdString(), settingsFile};
    core::DrawSession session;
    std::optional<platform::ExclusiveFile> lock;

    Run() {
        platform::writeFile(file("抽奖号码库.txt"), kOldList);
        lock = platform::ExclusiveFile::open(file("抽奖号码库.txt"));
        session.pool.loadPool(kOldList);
    }
    std::string file(const char* name) const {
        return QDir(dir.path()).filePath(QString::fromUtf8(name)).toStdString();
    }
    std::string list() const {
        return platform::readFile(file("抽奖号码库.txt")).value_or("<none>");
    }
    QStringList keptLists() const {
        return QDir(dir.path())
            .entryList({QStringLiteral("抽奖号码库_*")}, QDir::Files, QDir::Name);
    }
    stage::ListImporter importer(toolkit::QtPrompt& prompt, stage::ListImporter::Preview preview) {
        return stage::ListImporter(
            {nullptr, prompt, session, records, lock, dir.path(), [] { return kNow; }},
            std::move(preview));
    }
};

// The preview as the operator uses it: 工号 and 姓名, first row a title.
std::optional<QStringList> chooseNumberAndName(office::ImportSource& source, QWidget*) {
    operator_ui::ImportWindow window(source);
    window.setColumns({0, 1});
    window.setHeader(true);
    return window.entries().entries;
}

std::optional<QStringList> cancelPreview(office::ImportSource&, QWidget*) {
    return std::nullopt;
}

// Records a run directory can hold before an import.
enum class FolderState { EmptyProgress, Progress, Results, SetAsideBatch };

// A batch drawn, then an exit with 否 and the results file removed: only the audit log tells.
std::string logWithASetAsideBatch() {
    core::DrawnBatch batch;
    batch.level = platform::gbk("一等奖");
    batch.perDraw = "1";
    batch.poolSize = 2;
    batch.winners.push_back({0, platform::gbk("旧名单甲")});
    event::AuditLog log;
    log.appendList(platform::sha256Hex(kOldList), 2, "2026-12-15T19:05:07+08:00");
    log.appendBatch(batch, "2026-12-15T19:05:08+08:00");
    log.appendExit(false, "2026-12-15T19:05:09+08:00");
    return log.text();
}

void layState(const QString& directory, FolderState state) {
    const auto file = [&directory](const char* name) {
        return QDir(directory).filePath(QString::fromUtf8(name)).toStdString();
    };
    switch (state) {
    case FolderState::EmptyProgress:
        QVERIFY(platform::writeFile(file("进度.a"), ""));
        break;
    case FolderState::Progress:
        QVERIFY(platform::writeFile(file("进度.a"), platform::gbk("旧名单甲\r\n")));
        break;
    case FolderState::Results:
        QVERIFY(platform::writeFile(file("抽奖结果.txt"),
                                    platform::gbk("旧名单甲  ------  一等奖\r\n")));
        break;
    case FolderState::SetAsideBatch:
        QVERIFY(platform::writeFile(file("抽奖审计.jsonl"), logWithASetAsideBatch()));
        break;
    }
}

std::vector<std::string> poolOf(const core::CandidatePool& pool) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < pool.count(); ++i) {
        entries.emplace_back(pool.at(i));
    }
    return entries;
}

} // namespace

class ListImportTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void anImportReplacesTheListKeepsTheOldOneAndLocksTheNewOne() {
        Run run;
        prompt_.queueFile(kFixtures + QStringLiteral("名单.xlsx"));
        prompt_.queueAnswer(core::Answer::Ok);
        QVERIFY(run.importer(prompt_, chooseNumberAndName).run());

        const std::string expected = platform::gbk(
            "1001 张三\r\n1002 𠮷野家\r\n1003 王小明\r\n1002 𠮷野家\r\n1004 赵六\r\n");
        QCOMPARE(run.list(), expected);
        const QString kept = QStringLiteral("抽奖号码库_2026年12月15日19时5分7秒.txt");
        QCOMPARE(run.keptLists(), QStringList{kept});
        QCOMPARE(platform::readFile(run.file(kept.toUtf8().constData())).value_or(""), kOldList);
        QCOMPARE(prompt_.shownMessages(),
                 QStringList{QStringLiteral("导入参与名单|已导入 5 条参与者。\n原来的名单保存为 ") +
                             kept + QStringLiteral("。")});

        // The pool is the new list, the load is in the audit log, the new file is locked.
        QCOMPARE(
            poolOf(run.session.pool),
            (std::vector<std::string>{platform::gbk("1001 张三"), platform::gbk("1002 𠮷野家"),
                                      platform::gbk("1003 王小明"), platform::gbk("1002 𠮷野家"),
                                      platform::gbk("1004 赵六")}));
        QCOMPARE(run.records.auditLog().listHash(), platform::sha256Hex(expected));
        const auto audit = platform::readFile(run.file("抽奖审计.jsonl")).value_or("");
        QVERIFY(audit.find(platform::sha256Hex(expected)) != std::string::npos);
        QVERIFY(run.lock && run.lock->isOpen());
        QVERIFY(!platform::ExclusiveFile::open(run.file("抽奖号码库.txt")));

        // A second import in the same second keeps the first import's list under a new name.
        prompt_.queueFile(kFixtures + QStringLiteral("内联.xlsx"));
        prompt_.queueAnswer(core::Answer::Ok);
        QVERIFY(run.importer(prompt_, chooseNumberAndName).run());
        QCOMPARE(run.keptLists(),
                 (QStringList{kept, QStringLiteral("抽奖号码库_2026年12月15日19时5分7秒_2.txt")}));
        QCOMPARE(
            platform::readFile(run.file("抽奖号码库_2026年12月15日19时5分7秒_2.txt")).value_or(""),
            expected);
        QCOMPARE(run.list(), platform::gbk("7 孙七\r\n1500 周八\r\n"));
        QCOMPARE(run.session.pool.count(), std::size_t(2));
    }

    void nothingChangesWhenTheImportDoesNotHappen_data() {
        QTest::addColumn<QString>("file");        // queued for the file dialog ("" cancels it)
        QTest::addColumn<bool>("previewCancels"); // the preview is closed without 导入
        QTest::addColumn<QString>("message");     // a part of what the operator is told, or ""
        QTest::newRow("file dialog cancelled") << QString() << false << QString();
        QTest::newRow("preview cancelled") << QStringLiteral("名单.xlsx") << true << QString();
        QTest::newRow("broken workbook")
            << QStringLiteral("broken.xlsx") << false << QStringLiteral("不是有效的 Excel 工作簿");
        QTest::newRow("protected workbook")
            << QStringLiteral("protected.xlsx") << false << QStringLiteral("设有密码");
        QTest::newRow("an old .xls under a .csv name")
            << QStringLiteral("旧格式.csv") << false
            << QStringLiteral("另存为” Excel 工作簿（.xlsx）");
        QTest::newRow("no entries")
            << QStringLiteral("empty.csv") << false << QStringLiteral("没有可导入的参与者");
    }

    void nothingChangesWhenTheImportDoesNotHappen() {
        QFETCH(QString, file);
        QFETCH(bool, previewCancels);
        QFETCH(QString, message);
        Run run;
        QTemporaryDir inputs;
        platform::writeFile(inputs.filePath("broken.xlsx").toStdString(), "PK\x03\x04 not really");
        platform::writeFile(inputs.filePath("protected.xlsx").toStdString(),
                            std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                std::string(512, 'x') +
                                std::string("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0", 20));
        QFile::copy(kFixtures + QStringLiteral("旧格式.xls"), inputs.filePath("旧格式.csv"));
        platform::writeFile(inputs.filePath("empty.csv").toStdString(), ",\r\n  ,\r\n");
        QFile::copy(kFixtures + QStringLiteral("名单.xlsx"), inputs.filePath("名单.xlsx"));
        if (file.isEmpty()) {
            prompt_.queueFile(std::nullopt);
        } else {
            prompt_.queueFile(inputs.filePath(file));
        }
        prompt_.queueAnswer(core::Answer::Ok);
        const auto preview = previewCancels ? cancelPreview : chooseNumberAndName;
        QVERIFY(!run.importer(prompt_, preview).run());

        QCOMPARE(run.list(), kOldList);
        QCOMPARE(run.keptLists(), QStringList());
        QCOMPARE(run.session.pool.count(), std::size_t(2));
        QVERIFY(!platform::ExclusiveFile::open(run.file("抽奖号码库.txt"))); // still locked
        if (message.isEmpty()) {
            QCOMPARE(prompt_.shownMessages(), QStringList());
        } else {
            QCOMPARE(prompt_.shownMessages().size(), 1);
            QVERIFY2(prompt_.shownMessages().front().contains(message),
                     qPrintable(prompt_.shownMessages().front()));
        }
    }

    void anImportIsRefusedOnceTheEventHasDrawn_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("a winner in 抽奖结果.txt") << int(FolderState::Results);
        QTest::newRow("a saved 进度.a") << int(FolderState::Progress);
        QTest::newRow("a set-aside batch in the audit log") << int(FolderState::SetAsideBatch);
        QTest::newRow("a cycle rolling") << -1;
    }

    void anImportIsRefusedOnceTheEventHasDrawn() {
        QFETCH(int, state);
        Run run;
        if (state < 0) {
            run.session.rolling = true;
        } else {
            layState(run.dir.path(), FolderState(state));
        }
        prompt_.queueFile(kFixtures + QStringLiteral("名单.xlsx"));
        prompt_.queueAnswer(core::Answer::Ok);
        QVERIFY(!run.importer(prompt_, chooseNumberAndName).run());
        QCOMPARE(run.list(), kOldList);
        QCOMPARE(run.keptLists(), QStringList());
        QCOMPARE(prompt_.shownMessages().size(), 1);
        QVERIFY(prompt_.shownMessages().front().startsWith(
            QStringLiteral("导入参与名单|本次活动已经开始抽奖，不能再导入参与名单")));
        QVERIFY(prompt_.shownMessages().front().contains(QStringLiteral("软件初始化")));
        // The file dialog never opened: its queued answer is still there.
        QCOMPARE(prompt_.openFile(QStringLiteral("*")),
                 std::optional<QString>(kFixtures + QStringLiteral("名单.xlsx")));
    }

    // Preparing over several sittings: an exit with 是 before any draw leaves a progress record
    // without entries, which is no draw.
    void aProgressRecordWithoutEntriesDoesNotBlockTheImport_data() {
        QTest::addColumn<int>("record");
        QTest::newRow("an exit before any draw") << 0;
        QTest::newRow("an empty 进度.a") << 1;
        QTest::newRow("only line ends") << 2;
    }

    void aProgressRecordWithoutEntriesDoesNotBlockTheImport() {
        QFETCH(int, record);
        Run run;
        if (record == 0) {
            run.records.saveAtExit(true, core::progressLog(run.session),
                                   core::drawnCounts(run.session), {});
        } else {
            platform::writeFile(run.file("进度.a"), record == 1 ? "" : "\r\n\r\n");
        }
        QVERIFY(run.records.progressExists());
        prompt_.queueFile(kFixtures + QStringLiteral("名单.xlsx"));
        prompt_.queueAnswer(core::Answer::Ok);
        QVERIFY(run.importer(prompt_, chooseNumberAndName).run());
        QCOMPARE(run.session.pool.count(), std::size_t(5));
        QCOMPARE(run.keptLists().size(), 1);
        QVERIFY(prompt_.shownMessages().front().startsWith(
            QStringLiteral("导入参与名单|已导入 5 条参与者。")));
    }

    // The stage's 导入参与名单… and quorvane-draw --import, each on a folder in the same state,
    // both import or both refuse.
    void theStageAndTheCommandAnswerAlike_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("imports");
        QTest::newRow("an empty 进度.a") << int(FolderState::EmptyProgress) << true;
        QTest::newRow("a saved 进度.a") << int(FolderState::Progress) << false;
        QTest::newRow("a winner in 抽奖结果.txt") << int(FolderState::Results) << false;
        QTest::newRow("a set-aside batch") << int(FolderState::SetAsideBatch) << false;
    }

    void theStageAndTheCommandAnswerAlike() {
        QFETCH(int, state);
        QFETCH(bool, imports);
        Run run;
        layState(run.dir.path(), FolderState(state));
        prompt_.queueFile(kFixtures + QStringLiteral("名单.xlsx"));
        prompt_.queueAnswer(core::Answer::Ok);
        QCOMPARE(run.importer(prompt_, chooseNumberAndName).run(), imports);
        QCOMPARE(run.list() != kOldList, imports);

        QTemporaryDir headless;
        QTemporaryDir scratch;
        const std::string list = QDir(headless.path()).filePath("抽奖号码库.txt").toStdString();
        QVERIFY(platform::writeFile(list, kOldList));
        layState(headless.path(), FolderState(state));
        const testtools::CommandOutcome ran = testtools::runCommand(
            QUORVANE_DRAW_COMMAND,
            {"--import", (kFixtures + QStringLiteral("名单.xlsx")).toStdString(),
             headless.path().toStdString()},
            scratch.path().toStdString());
        QCOMPARE(ran.exitCode, imports ? 0 : 1);
        QCOMPARE(platform::readFile(list).value_or("") != kOldList, imports);
        if (!imports) {
            QVERIFY2(ran.err.find("本次活动已经开始抽奖，不能再导入参与名单") != std::string::npos,
                     ran.err.c_str());
        }
    }

    void thePreviewShowsGuessesAndCounts() {
        auto source = office::ImportSource::read(kFixtures + QStringLiteral("名单.xlsx"));
        operator_ui::ImportWindow window(source);
        auto* header = window.findChild<QCheckBox*>(QStringLiteral("复选框_标题行"));
        auto* counts = window.findChild<QLabel*>(QStringLiteral("标签_统计"));
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_预览"));
        auto* sheets = window.findChild<QComboBox*>(QStringLiteral("组合框_工作表"));
        QVERIFY(header && counts && table && sheets);

        // Guessed: a title row, 工号 + 姓名.
        QVERIFY(header->isChecked());
        QCOMPARE(window.columns(), (std::vector<int>{0, 1}));
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("𠮷野家"));
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("13812345678"));
        QCOMPARE(counts->text(), QStringLiteral("将导入 5 条参与者；跳过空行 1 行；其中重复 1 条"
                                                "（重复的条目各算一条，都会参加抽奖）。"));

        // The operator's changes: name only, then the title row counted as an entry.
        window.findChild<QCheckBox*>(QStringLiteral("复选框_列1"))->click();
        QCOMPARE(window.columns(), std::vector<int>{1});
        QCOMPARE(window.entries().entries.front(), QStringLiteral("张三"));
        header->click();
        QCOMPARE(window.entries().entries.size(), 6);
        QVERIFY(counts->text().startsWith(QStringLiteral("将导入 6 条参与者")));

        // Another sheet: guessed again.
        QVERIFY(sheets->isVisibleTo(&window));
        sheets->setCurrentIndex(1);
        QCOMPARE(window.columns(), std::vector<int>{0});
        QCOMPARE(window.entries().entries, (QStringList{"嘉宾", "李四", "䶮"}));
        window.setHeader(true);
        QCOMPARE(window.entries().entries, (QStringList{"李四", "䶮"}));
    }

    void thePreviewStartsOnTheFirstVisibleSheetAtItsTitleRow() {
        auto source = office::ImportSource::read(kFixtures + QStringLiteral("标题行.xlsx"));
        operator_ui::ImportWindow window(source);
        auto* sheets = window.findChild<QComboBox*>(QStringLiteral("组合框_工作表"));
        auto* header = window.findChild<QCheckBox*>(QStringLiteral("复选框_标题行"));
        auto* headerRow = window.findChild<QSpinBox*>(QStringLiteral("数字框_标题行"));
        QVERIFY(sheets && header && headerRow);
        QCOMPARE(sheets->currentIndex(), 1);
        QCOMPARE(sheets->itemText(0), QStringLiteral("数据源（隐藏）"));
        QCOMPARE(sheets->itemText(1), QStringLiteral("员工名单"));
        // Below the title line and the blank row: the titles on row 3, 员工编号 + 姓　名.
        QVERIFY(header->isChecked());
        QCOMPARE(headerRow->value(), 3);
        QCOMPARE(window.columns(), (std::vector<int>{1, 2}));
        QCOMPARE(window.entries().entries, (QStringList{"00101 张三", "00102 李四"}));
        // The operator moves the title row up: the titles become an entry.
        headerRow->setValue(2);
        QCOMPARE(window.headerRow(), std::optional<int>(1));
        QCOMPARE(window.entries().entries,
                 (QStringList{"员工编号 姓　名", "00101 张三", "00102 李四"}));
        header->click();
        QCOMPARE(window.headerRow(), std::nullopt);
        // The title line names no one in the chosen columns: it and the empty row are blank.
        QCOMPARE(window.entries().entries.size(), 3);
        QCOMPARE(window.entries().blankRows, 2);
    }

    void aFarColumnMakesNoThousandsOfBoxes() {
        QTemporaryDir inputs;
        const QString path = inputs.filePath(QStringLiteral("wide.csv"));
        platform::writeFile(path.toStdString(), "姓名\r\n张三" + std::string(20000, ',') + "x\r\n");
        auto source = office::ImportSource::read(path);
        operator_ui::ImportWindow window(source);
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_预览"));
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 256);
        QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("复选框_列256")));
        QVERIFY(!window.findChild<QCheckBox*>(QStringLiteral("复选框_列257")));
        QCOMPARE(window.entries().entries, QStringList{"张三"});
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(ListImportTest)
#include "list_import_test.moc"
