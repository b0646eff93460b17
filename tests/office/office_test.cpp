// Reading .xlsx and .csv lists to import, on the fixtures and on broken files, and the rules
// that turn a table into entries.
#include "office/csv.h"
#include "office/list_import.h"
#include "office/xlsx_reader.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/platform/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells cellsOf(const office::Table& table) {
    Cells cells;
    for (const QStringList& row : table) {
        std::vector<std::string> texts;
        for (const QString& cell : row) {
            texts.push_back(cell.toStdString());
        }
        cells.push_back(texts);
    }
    return cells;
}

QByteArray fixture(const char* name) {
    QFile file(QString::fromUtf8(QUORVANE_FIXTURES "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

Cells sheet(const char* name, int index) {
    office::XlsxReader reader(fixture(name));
    EXPECT_TRUE(reader.isOpen()) << reader.error().toStdString();
    const auto table = reader.readSheet(index);
    EXPECT_TRUE(table.has_value()) << reader.error().toStdString();
    return table ? cellsOf(*table) : Cells{};
}

TEST(XlsxReader, ReadsAStaffListAsTheSheetShowsIt) {
    office::XlsxReader reader(fixture("名单.xlsx"));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.sheetNames(), (QStringList{"员工", "来宾"}));
    const Cells expected = {
        {"工号", "姓名", "部门", "手机", "入职日期", "积分"},
        {"1001", "张三", "销售部", "13812345678", "2019/3/8", "2"},
        {"1002", "𠮷野家", "研发部", "13900001111", "2020/12/15", "3.5"},
        {},
        {"1003", "王小明", "行政部", "15000002222", "2021/1/1", "100"},
        {"1002", "𠮷野家", "研发部", "13900001111", "2020/12/15", "3.5"},
        {"1004", "  赵六  ", "财务部", "18600003333", "2022/6/30", "-4.25"},
    };
    EXPECT_EQ(sheet("名单.xlsx", 0), expected);
    EXPECT_EQ(sheet("名单.xlsx", 1), (Cells{{"嘉宾"}, {"李四"}, {"䶮"}}));
    EXPECT_FALSE(reader.readSheet(2).has_value());
}

TEST(XlsxReader, ReadsAWorkbookSavedByLibreOffice) {
    const Cells expected = {
        {"工号", "姓名", "部门", "手机", "入职日期"},
        {"2001", "钱七", "市场部", "13700004444", "5/4/23"},
        {"2002", "𠮷田", "市场部", "13700005555", "11/30/24"},
        {},
        {"2003", "孙八", "人事部", "13700006666", "2/1/25"},
    };
    EXPECT_EQ(sheet("来宾名单_libreoffice.xlsx", 0), expected);
    // The same list as CSV reads the same, but for the dates, which stay as typed.
    auto csv = cellsOf(office::readCsv(fixture("来宾名单.csv")));
    ASSERT_EQ(csv.size(), 5u);
    EXPECT_EQ(csv[2],
              (std::vector<std::string>{"2002", "𠮷田", "市场部", "13700005555", "2024/11/30"}));
    EXPECT_EQ(csv[3], (std::vector<std::string>{"", "", "", "", ""}));
}

TEST(XlsxReader, ShowsDatesAndTimesInTheirCellsFormat) {
    const Cells rows = sheet("日期.xlsx", 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"yyyy/m/d", "2026/12/15"},
        {"yyyy-mm-dd", "2026-12-15"},
        {"yyyy\"年\"m\"月\"d\"日\"", "2026年12月15日"},
        {"m/d/yy", "12/15/26"},
        {"d-mmm-yy", "15-Dec-26"},
        {"yyyy/m/d h:mm", "2026/12/15 19:05"},
        {"h:mm", "19:05"},
        {"h:mm:ss", "19:05:07"},
        {"h:mm AM/PM", "7:05 PM"},
        {"m\"月\"d\"日\"", "12月15日"},
        // Without a date format the serial number shows, as in the sheet.
        {"General", "46371.7952199074"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u) << i;
        EXPECT_EQ(rows[i][1], expected[i].first);
        EXPECT_EQ(rows[i][0], expected[i].second) << expected[i].first;
    }
}

TEST(XlsxReader, ReadsInlineStringsWithoutSharedStringsOrStyles) {
    const Cells expected = {{"编号", "姓名"}, {"7", "孙七"}, {}, {}, {"1500", "周八", "TRUE"}};
    EXPECT_EQ(sheet("内联.xlsx", 0), expected);
}

struct BadFile {
    const char* what;
    QByteArray bytes;
    const char* says; // a part of the message
};

TEST(XlsxReader, BrokenOrProtectedFilesGiveAClearMessage) {
    const QByteArray good = fixture("名单.xlsx");
    QByteArray flipped = good;
    for (qsizetype i = flipped.size() / 3; i < flipped.size() / 3 + 200; ++i) {
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    }
    const std::vector<BadFile> cases = {
        {"empty", QByteArray(), "不是有效的"},
        {"text", QByteArray("工号,姓名\r\n1001,张三\r\n"), "不是有效的"},
        {"cut in half", good.left(good.size() / 2), "不是有效的"},
        {"a password-protected workbook (an OLE compound file)",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'), "设有密码"},
    };
    for (const BadFile& bad : cases) {
        office::XlsxReader reader(bad.bytes);
        EXPECT_FALSE(reader.isOpen()) << bad.what;
        EXPECT_NE(reader.error().indexOf(QString::fromUtf8(bad.says)), -1) << bad.what;
        EXPECT_FALSE(reader.readSheet(0).has_value()) << bad.what;
    }
    // Damage inside the compressed parts: the reader says so, or reads what survives; it
    // never crashes (the fuzz target tries far more).
    office::XlsxReader damaged(flipped);
    if (damaged.isOpen()) {
        const auto rows = damaged.readSheet(0);
        EXPECT_TRUE(rows.has_value() || !damaged.error().isEmpty());
    }
}

TEST(CsvReader, FieldsQuotesAndLineBreaks) {
    struct Case {
        const char* what;
        QByteArray bytes;
        Cells expected;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    const std::string gbk = platform::gbk("工号,姓名\r\n1001,陆露\r\n");
    const std::vector<Case> cases = {
        {"UTF-8 with a mark",
         bom + "工号,姓名\r\n1001,张三\r\n",
         {{"工号", "姓名"}, {"1001", "张三"}}},
        {"UTF-8 without a mark, LF ends, no end at the end",
         "工号,姓名\n1001,张三",
         {{"工号", "姓名"}, {"1001", "张三"}}},
        {"GBK",
         QByteArray(gbk.data(), qsizetype(gbk.size())),
         {{"工号", "姓名"}, {"1001", "陆露"}}},
        {"quoted comma, quote and line break",
         "\"王, 小明\",\"说\"\"好\"\"\",\"两\r\n行\"\r\n",
         {{"王, 小明", "说\"好\"", "两\r\n行"}}},
        {"empty fields", ",,\r\n\r\n", {{"", "", ""}, {""}}},
        {"a quote left open runs to the end", "a,\"b\r\nc", {{"a", "b\r\nc"}}},
        {"a quote inside a field is text", "a\"b,c\r\n", {{"a\"b", "c"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsOf(office::readCsv(c.bytes)), c.expected) << c.what;
    }
}

TEST(CsvWriter, ReadsBackWhatItWrote) {
    office::Sheet sheet{"", {"序号", "中奖者"}, {}};
    sheet.rows.push_back({1, "王, \"小\"明"});
    sheet.rows.push_back({2, "=HYPERLINK(\"x\")"});
    sheet.rows.push_back({3, "两\r\n行"});
    const QByteArray bytes = office::csvBytes(sheet);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(cellsOf(office::readCsv(bytes)), (Cells{{"序号", "中奖者"},
                                                      {"1", "王, \"小\"明"},
                                                      {"2", "'=HYPERLINK(\"x\")"},
                                                      {"3", "两\r\n行"}}));
}

TEST(ListImport, GuessesTheHeaderAndTheColumns) {
    struct Case {
        const char* what;
        office::Table table;
        bool header;
        std::vector<int> columns;
    };
    const std::vector<Case> cases = {
        {"known titles", {{"工号", "姓名", "部门"}, {"1001", "张三", "销售部"}}, true, {0, 1}},
        {"name only", {{"部门", "姓名"}, {"销售部", "张三"}}, true, {1}},
        {"numbers under a title", {{"号码"}, {"13812345678"}, {"13900001111"}}, true, {0}},
        {"an unknown title over numbers", {{"抽奖券"}, {"8001"}, {"8002"}}, true, {0}},
        {"names only", {{"张三"}, {"李四"}}, false, {0}},
        {"numbers only", {{"1001"}, {"1002"}}, false, {0}},
        {"one row", {{"姓名"}}, false, {0}},
        {"empty", {}, false, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(office::guessHeader(c.table), c.header) << c.what;
        EXPECT_EQ(office::guessColumns(c.table, c.header), c.columns) << c.what;
    }
}

TEST(ListImport, EntriesJoinTheChosenCellsAndCountBlanksAndDuplicates) {
    office::XlsxReader reader(fixture("名单.xlsx"));
    const office::Table table = reader.readSheet(0).value();
    const auto both = office::importedEntries(table, {0, 1}, true);
    EXPECT_EQ(both.entries,
              (QStringList{"1001 张三", "1002 𠮷野家", "1003 王小明", "1002 𠮷野家", "1004 赵六"}));
    EXPECT_EQ(both.blankRows, 1);
    EXPECT_EQ(both.duplicates, 1);

    const auto names = office::importedEntries(table, {1}, false);
    EXPECT_EQ(names.entries.size(), 6); // the title row counts as an entry without a header
    EXPECT_EQ(names.entries.front(), "姓名");

    // Line breaks and control characters inside a cell would split or end the list.
    const office::Table odd = {{"两\r\n行", "\x1A"}, {"　", " "}, {"", "李四"}};
    const auto entries = office::importedEntries(odd, {0, 1}, false);
    EXPECT_EQ(entries.entries, (QStringList{"两  行", "李四"}));
    EXPECT_EQ(entries.blankRows, 1);
}

TEST(ListImport, TheListFileIsGb18030WithCrLf) {
    EXPECT_EQ(office::candidateListBytes({"1001 张三", "𠮷野家", "Zoë"}),
              platform::gbk("1001 张三\r\n𠮷野家\r\nZoë\r\n"));
    EXPECT_EQ(platform::utf8(office::candidateListBytes({"𠮷野家", "䶮"})), "𠮷野家\r\n䶮\r\n");
    EXPECT_EQ(office::candidateListBytes({}), "");
}

TEST(ListImport, TheKeptListsNameNeverOverwrites) {
    const QDateTime now(QDate(2026, 12, 15), QTime(19, 5, 7));
    QStringList taken;
    const auto isTaken = [&taken](const QString& name) { return taken.contains(name); };
    EXPECT_EQ(office::datedListName(now, isTaken), "抽奖号码库_2026年12月15日19时5分7秒.txt");
    taken << "抽奖号码库_2026年12月15日19时5分7秒.txt";
    EXPECT_EQ(office::datedListName(now, isTaken), "抽奖号码库_2026年12月15日19时5分7秒_2.txt");
    taken << "抽奖号码库_2026年12月15日19时5分7秒_2.txt";
    EXPECT_EQ(office::datedListName(now, isTaken), "抽奖号码库_2026年12月15日19时5分7秒_3.txt");
}

TEST(ImportSource, ReadsEachKindOfFileAndSaysWhatIsWrong) {
    testing_support::TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("a.csv"), "\xEF\xBB\xBF姓名\r\n张三\r\n"));
    ASSERT_TRUE(platform::writeFile(dir.file("a.txt"), platform::gbk("张三\r\n\r\n李四")));
    ASSERT_TRUE(platform::writeFile(dir.file("bad.xlsx"), "not a zip"));
    const auto list = fixture("名单.xlsx");
    ASSERT_TRUE(platform::writeFile(dir.file("名单.xlsx"), list.toStdString()));

    auto csv = office::ImportSource::read(QString::fromStdString(dir.file("a.csv")));
    EXPECT_EQ(cellsOf(csv.table(0).value()), (Cells{{"姓名"}, {"张三"}}));
    auto txt = office::ImportSource::read(QString::fromStdString(dir.file("a.txt")));
    EXPECT_EQ(cellsOf(txt.table(0).value()), (Cells{{"张三"}, {""}, {"李四"}}));
    auto xlsx = office::ImportSource::read(QString::fromStdString(dir.file("名单.xlsx")));
    EXPECT_EQ(xlsx.sheetNames(), (QStringList{"员工", "来宾"}));
    EXPECT_EQ(cellsOf(xlsx.table(1).value()), (Cells{{"嘉宾"}, {"李四"}, {"䶮"}}));

    auto bad = office::ImportSource::read(QString::fromStdString(dir.file("bad.xlsx")));
    EXPECT_NE(bad.error().indexOf("不是有效的"), -1);
    EXPECT_FALSE(bad.table(0).has_value());
    auto missing = office::ImportSource::read(QString::fromStdString(dir.file("none.csv")));
    EXPECT_NE(missing.error().indexOf("无法读取"), -1);
}

} // namespace
