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

// Copies the table into UTF-8 strings that no longer depend on it, in a form EXPECT_EQ can compare
// and print. Row shapes are kept: a row without cells becomes {}, which is not equal to {""}, a
// row with one empty cell.
Cells cellsOf(const office::Table& table) {
    Cells cells;
    for (const office::Table::Row row : table) {
        std::vector<std::string> texts;
        for (const QStringView cell : row) {
            texts.push_back(cell.toString().toStdString());
        }
        cells.push_back(texts);
    }
    return cells;
}

// Encodes text as UTF-16 with the FF FE mark, low byte first: 工 (U+5DE5) becomes E5 5D. The loop
// runs over code units, so a character outside the basic plane gives two units, four bytes.
QByteArray utf16le(const char* text) {
    const QString string = QString::fromUtf8(text);
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : string) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

// The big-endian twin, with the FE FF mark and the high byte first: 𠮷 (U+20BB7) is the pair D842
// DFB7 and becomes D8 42 DF B7.
QByteArray utf16be(const char* text) {
    const QString string = QString::fromUtf8(text);
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : string) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xFF);
    }
    return bytes;
}

// QUORVANE_FIXTURES has to be a string literal, since it is joined to "/" at compile time. A file
// that does not open fails the test but still returns bytes, so the caller runs on with an empty
// array.
QByteArray fixture(const char* name) {
    QFile file(QString::fromUtf8(QUORVANE_FIXTURES "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The table belongs to the source, so its cells are copied out. A null table is reported with the
// source's own message and turned into an empty result, which keeps the caller from dereferencing
// it.
Cells sourceSheet(office::ImportSource& source, int index) {
    const office::Table* table = source.table(index);
    EXPECT_NE(table, nullptr) << source.error().toStdString();
    return table ? cellsOf(*table) : Cells{};
}

// Opens the workbook afresh on each call, so sheets read this way share no reader state. EXPECT is
// used because the fatal ASSERT macros need a function that returns void.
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
    // The reader hands over cells untouched: the blank row keeps its place, the second 1002 row
    // stays, and the spaces around 赵六 remain. Trimming, skipping blanks and counting duplicates
    // are left to importedEntries.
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
    // The workbook has sheets 0 and 1; an index past the last gives an empty optional.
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
    // A fatal check, because csv[2] and csv[3] are indexed next.
    ASSERT_EQ(csv.size(), 5u);
    EXPECT_EQ(csv[2],
              (std::vector<std::string>{"2002", "𠮷田", "市场部", "13700005555", "2024/11/30"}));
    // The blank line differs by format: the workbook gives a row without cells, the CSV a row of
    // five empty fields. Code that looks for blank rows has to handle both.
    EXPECT_EQ(csv[3], (std::vector<std::string>{"", "", "", "", ""}));
}

TEST(XlsxReader, ShowsDatesAndTimesInTheirCellsFormat) {
    const Cells rows = sheet("日期.xlsx", 0);
    // Each pair is a format and the text it must give. One moment underlies the rows: serial 46371
    // is 2026-12-15, and the fraction .7952199074 times 86400 is 68707 seconds, which is 19:05:07.
    // Formats without seconds cut them off.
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
        // The fixture keeps the shown value in its first column and the format's text in the
        // second, so this line guards against fixture and list drifting apart.
        EXPECT_EQ(rows[i][1], expected[i].first);
        EXPECT_EQ(rows[i][0], expected[i].second) << expected[i].first;
    }
}

TEST(XlsxReader, ReadsInlineStringsWithoutSharedStringsOrStyles) {
    // The two empty rows hold their places, so 周八 stays in the fifth row, and a boolean cell reads
    // as TRUE.
    const Cells expected = {{"编号", "姓名"}, {"7", "孙七"}, {}, {}, {"1500", "周八", "TRUE"}};
    EXPECT_EQ(sheet("内联.xlsx", 0), expected);
}

// Rows and cells out of order or given twice, as no producer writes them but a file may: each
// cell takes its place, the later of two standing; and the XML read as XML (prefixes, a
// comment, CDATA, references, a CR LF made a line break).
TEST(XlsxReader, CellsOutOfOrderTakeTheirPlaces) {
    // Gaps before a cell are filled with empty strings, as between 甲&乙 and <丙>, but rows are not
    // padded at their ends: the last one has a single cell.
    const Cells expected = {{"甲&乙", "", "<丙>"}, {"", "4", "", "两\n行"}, {"7"}};
    EXPECT_EQ(sheet("乱序.xlsx", 0), expected);
}

// One unreadable input. The message is matched by a part of it, so the wording around that part
// can change without touching the cases.
struct BadFile {
    const char* what;
    QByteArray bytes;
    const char* says; // a part of the message
};

TEST(XlsxReader, BrokenOrProtectedFilesGiveAClearMessage) {
    const QByteArray good = fixture("名单.xlsx");
    QByteArray flipped = good;
    // Damages 200 bytes starting a third of the way in. XOR with a nonzero value changes each byte
    // it touches. The fixture must hold about 300 bytes or more, or the loop would run past its
    // end. The undamaged copy is unaffected, as QByteArray detaches on write.
    for (qsizetype i = flipped.size() / 3; i < flipped.size() / 3 + 200; ++i) {
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    }
    // The password case is made of the compound file signature, 512 zero bytes and the name
    // EncryptionInfo in UTF-16, 14 letters in 28 bytes. The explicit lengths matter: without them
    // QByteArray would stop at the first zero byte. It must get a different message from the old
    // .xls.
    const std::vector<BadFile> cases = {
        {"empty", QByteArray(), "不是有效的"},
        {"text", QByteArray("工号,姓名\r\n1001,张三\r\n"), "不是有效的"},
        {"cut in half", good.left(good.size() / 2), "不是有效的"},
        {"a password-protected workbook (an OLE compound file with encryption streams)",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0') +
             QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28),
         "设有密码"},
        {"an old .xls", fixture("旧格式.xls"), "另存为” Excel 工作簿（.xlsx）"},
    };
    for (const BadFile& bad : cases) {
        office::XlsxReader reader(bad.bytes);
        EXPECT_FALSE(reader.isOpen()) << bad.what;
        EXPECT_NE(reader.error().indexOf(QString::fromUtf8(bad.says)), -1) << bad.what;
        // Asking a reader that never opened for a sheet is allowed and gives an empty optional.
        EXPECT_FALSE(reader.readSheet(0).has_value()) << bad.what;
    }
    // Damage inside the compressed parts: the reader says so, or reads what survives; it
    // never crashes (the fuzz target tries far more).
    office::XlsxReader damaged(flipped);
    if (damaged.isOpen()) {
        const auto rows = damaged.readSheet(0);
        // Either outcome passes, but a sheet that is not returned must come with a message.
        EXPECT_TRUE(rows.has_value() || !damaged.error().isEmpty());
    }
}

// Cells as Excel shows them, from files made by the libraries HR systems use and by hand.
TEST(XlsxReader, ShowsCellsAsExcelShowsThem) {
    const Cells formats = sheet("格式.xlsx", 0);
    // Pairs of format and shown text. In "0;(0)" the second section serves negative numbers and
    // its brackets replace the minus sign. The F800 and F400 prefixes ask for the system's long
    // date and time, so the pattern after them is ignored: 8:30:00 shows without AM.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"000000", "000001"},
        {"000000", "000101"},
        {"#,##0.00", "1,234.50"},
        {"0%", "25%"},
        {"000-0000-0000", "138-1234-5678"},
        {"\"No.\"000", "No.007"},
        {"0;(0)", "(5)"},
        {"0.00", "3.14"},
        {"@", "12345"},
        {"General", "42"},
        {"[$-F800]dddd, mmmm dd, yyyy", "2024年1月5日"},
        {"[$-F400]h:mm:ss AM/PM", "8:30:00"},
        {"[$-804]yyyy\"年\"m\"月\"d\"日\"", "2024年1月5日"},
    };
    // The fixture has one row more than the list: its last row has a single cell with no format
    // beside it and is checked after the loop.
    ASSERT_EQ(formats.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(formats[i].size(), 2u) << i;
        EXPECT_EQ(formats[i][1], expected[i].first);
        EXPECT_EQ(formats[i][0], expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(formats.back(), (std::vector<std::string>{"张\r\n三"}));

    // Line ends inside these cells survive as CR LF or a lone CR, unlike the plain line break of
    // the out-of-order fixture, which XML turns into LF. The text _x0041_ comes through literally
    // and does not become the letter A.
    const Cells escaped = {
        {"张\r\n三", "李4"},
        {"王_x0041_五", "赵\r六"},
        {"2024/1/5", "2024/1/5 8:30", "2024/1/5"},
    };
    EXPECT_EQ(sheet("转义与日期.xlsx", 0), escaped);
}

TEST(XlsxReader, HiddenSheetsAreMarkedAndTheTitleRowFound) {
    office::XlsxReader reader(fixture("标题行.xlsx"));
    ASSERT_TRUE(reader.isOpen());
    // A hidden sheet stays in the list, so the indexes passed to readSheet do not shift.
    EXPECT_EQ(reader.sheetNames(), (QStringList{"数据源", "员工名单"}));
    EXPECT_TRUE(reader.sheetHidden(0));
    EXPECT_FALSE(reader.sheetHidden(1));
    const office::Table table = reader.readSheet(1).value();
    const auto header = office::guessHeaderRow(table);
    // Row and column numbers count from zero: the titles are in the third row, the id and the name
    // in the second and third columns.
    EXPECT_EQ(header, 2);
    const auto columns = office::guessColumns(table, header);
    EXPECT_EQ(columns, (std::vector<int>{1, 2}));
    EXPECT_EQ(office::importedEntries(table, columns, header).entries,
              (QStringList{"00101 张三", "00102 李四"}));
}

// Each hostile file is refused with its message, before the memory it would take is taken
// (bench/import_vs_unzip.sh measures the time and the peak).
TEST(XlsxReader, HostileWorkbooksAreRefused) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"敌意_超长字符串.xlsx", "超出了参与名单能有的大小"},
        {"敌意_共享字符串膨胀.xlsx", "超出了参与名单能有的大小"},
        {"敌意_远列.xlsx", "超出了参与名单能有的大小"},
        {"敌意_空字符串.xlsx", "超出了参与名单能有的大小"},
        {"敌意_实体.xlsx", "不是有效的"},
    };
    for (const auto& [name, says] : cases) {
        office::XlsxReader reader(fixture(name));
        // A file may be refused while opening or only when its sheet is read. Both end as an empty
        // optional here, with the message in the reader's error.
        const auto table = reader.isOpen() ? reader.readSheet(0) : std::nullopt;
        EXPECT_FALSE(table.has_value()) << name;
        EXPECT_NE(reader.error().indexOf(QString::fromUtf8(says)), -1)
            << name << ": " << reader.error().toStdString();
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
    // Some rules these cases fix: a final line end adds no row, while a blank line is a row with
    // one empty field, and an empty file has no rows. The separator is found outside quotes, so
    // the comma in "a,b" does not outvote the semicolons. A sep= line is consumed and never shows
    // up as a row.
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
        {"semicolons (European locales, LibreOffice)",
         "工号;姓名;备注\r\n1001;张三;\"a,b\"\r\n",
         {{"工号", "姓名", "备注"}, {"1001", "张三", "a,b"}}},
        {"Excel's sep= line",
         "sep=;\r\n姓名;部门\r\n张三;销售部\r\n",
         {{"姓名", "部门"}, {"张三", "销售部"}}},
        {"Excel's text guard keeps an id's zeros",
         "工号,姓名\r\n=\"00101\",张三\r\n",
         {{"工号", "姓名"}, {"00101", "张三"}}},
        {"Unicode 文本: UTF-16 with its mark, tab separated",
         utf16le("工号\t姓名\r\n00101\t张三\r\n"),
         {{"工号", "姓名"}, {"00101", "张三"}}},
        {"UTF-16 big-endian", utf16be("姓名\r\n𠮷野家\r\n"), {{"姓名"}, {"𠮷野家"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsOf(office::readCsv(c.bytes)), c.expected) << c.what;
    }
}

TEST(CsvWriter, ReadsBackWhatItWrote) {
    office::Sheet sheet{"", {"序号", "中奖者"}, {}};
    sheet.rows.push_back({1, "王, \"小\"明"});
    // Text that begins with an equals sign is written with an apostrophe before it, so that a
    // spreadsheet does not run it as a formula. The apostrophe is read back as part of the text,
    // so this cell does not return unchanged.
    sheet.rows.push_back({2, "=HYPERLINK(\"x\")"});
    sheet.rows.push_back({3, "两\r\n行"});
    const QByteArray bytes = office::csvBytes(sheet);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(cellsOf(office::readCsv(bytes)), (Cells{{"序号", "中奖者"},
                                                      {"1", "王, \"小\"明"},
                                                      {"2", "'=HYPERLINK(\"x\")"},
                                                      {"3", "两\r\n行"}}));
}

TEST(CsvWriter, ATitleRowLikeExcelsSepLineReadsBackAsItself) {
    struct Case {
        QStringList header;
        const char* titleLine;
    };
    // A title row such as {"Sep=", ""} would be written as Sep=, and then be taken for a line
    // naming the comma as separator, losing the titles. Quoting the first field prevents that. A
    // row with more text after the separator, such as sep=,姓名, cannot be mistaken and stays
    // unquoted.
    const std::vector<Case> cases = {
        {{"\t\t\t\t\tsep=", ""}, "\"\t\t\t\t\tsep=\","},
        {{"sep=;"}, "\"sep=;\""},
        {{"Sep=", ""}, "\"Sep=\","},
        {{" sep=", " "}, "\" sep=\", "},
        // Longer than a separator line: written as it is.
        {{"sep=;", "x"}, "sep=;,x"},
        {{"sep=", "姓名"}, "sep=,姓名"},
    };
    for (const Case& c : cases) {
        office::Sheet sheet{"", c.header, {}};
        sheet.rows.push_back({1, "张三"});
        const QByteArray bytes = office::csvBytes(sheet);
        EXPECT_EQ(bytes, "\xEF\xBB\xBF" + QByteArray(c.titleLine) + "\r\n1,张三\r\n")
            << c.titleLine;
        // The first row starts empty and is filled from the header below; the second is the data
        // row as text.
        Cells expected{{}, {"1", "张三"}};
        for (const QString& cell : c.header) {
            expected[0].push_back(cell.toStdString());
        }
        EXPECT_EQ(cellsOf(office::readCsv(bytes)), expected) << c.titleLine;
    }
}

TEST(ListImport, GuessesTheHeaderAndTheColumns) {
    struct Case {
        const char* what;
        office::Table table;
        std::optional<int> header;
        std::vector<int> columns;
    };
    // The header is a row index from zero, or empty when no title row is found. A text above
    // numbers counts as a title, but a known title standing alone does not, as "one row" shows.
    // The columns are the id and the name; 序号 is a mere row count and is passed over. Without a
    // better guess the result is column 0, even for an empty table.
    const std::vector<Case> cases = {
        {"known titles", {{"工号", "姓名", "部门"}, {"1001", "张三", "销售部"}}, 0, {0, 1}},
        {"name only", {{"部门", "姓名"}, {"销售部", "张三"}}, 0, {1}},
        {"numbers under a title", {{"号码"}, {"13812345678"}, {"13900001111"}}, 0, {0}},
        {"an unknown title over numbers", {{"抽奖券"}, {"8001"}, {"8002"}}, 0, {0}},
        {"names only", {{"张三"}, {"李四"}}, std::nullopt, {0}},
        {"numbers only", {{"1001"}, {"1002"}}, std::nullopt, {0}},
        {"one row", {{"姓名"}}, std::nullopt, {0}},
        {"empty", {}, std::nullopt, {0}},
        {"a title line and blank rows above the titles",
         {{"2026 年会抽奖名单"}, {}, {"", ""}, {"员工编号", "员工姓名"}, {"00101", "张三"}},
         3,
         {0, 1}},
        {"spaces inside titles, a row count before the id",
         {{"序号", "工　号", "姓　名", "部门"}, {"1", "A01", "张三", "销售部"}},
         0,
         {1, 2}},
        {"a row count is no id", {{"序号", "姓名"}, {"1", "张三"}}, 0, {1}},
        {"an id alone", {{"部门", "员工工号"}, {"销售部", "1001"}}, 0, {1}},
        {"English titles", {{"No.", "ID", "Name"}, {"1", "E7", "Zoë"}}, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(office::guessHeaderRow(c.table), c.header) << c.what;
        // The expected header is passed in, not the guessed one, so a wrong header guess does not
        // also upset the column check.
        EXPECT_EQ(office::guessColumns(c.table, c.header), c.columns) << c.what;
    }
}

TEST(ListImport, EntriesJoinTheChosenCellsAndCountBlanksAndDuplicates) {
    office::XlsxReader reader(fixture("名单.xlsx"));
    const office::Table table = reader.readSheet(0).value();
    // The seven rows are a title, a blank and five entries. Cells are trimmed and joined by one
    // space. The repeated 1002 row is counted as a duplicate but stays in the list.
    const auto both = office::importedEntries(table, {0, 1}, 0);
    EXPECT_EQ(both.entries,
              (QStringList{"1001 张三", "1002 𠮷野家", "1003 王小明", "1002 𠮷野家", "1004 赵六"}));
    EXPECT_EQ(both.blankRows, 1);
    EXPECT_EQ(both.duplicates, 1);

    const auto names = office::importedEntries(table, {1}, std::nullopt);
    EXPECT_EQ(names.entries.size(), 6); // the title row counts as an entry without a header
    EXPECT_EQ(names.entries.front(), "姓名");

    // Line breaks and control characters inside a cell would split or end the list.
    const office::Table odd = {{"两\r\n行", "\x1A"}, {"　", " "}, {"", "李四"}};
    // CR and LF each become a space, hence two between 两 and 行. A cell with nothing left adds no
    // separator, so neither entry has a space at its edge. The second row, a full-width and a
    // plain space, counts as blank.
    const auto entries = office::importedEntries(odd, {0, 1}, std::nullopt);
    EXPECT_EQ(entries.entries, (QStringList{"两  行", "李四"}));
    EXPECT_EQ(entries.blankRows, 1);

    // The rows above the title row are no entries, and no blank rows either.
    const office::Table titled = {{"年会名单"}, {}, {"姓名"}, {"张三"}, {}, {"李四"}};
    const auto below = office::importedEntries(titled, {0}, 2);
    EXPECT_EQ(below.entries, (QStringList{"张三", "李四"}));
    // Counted here is the blank row between 张三 and 李四; the one above the titles is left out.
    EXPECT_EQ(below.blankRows, 1);
}

TEST(ListImport, TheListFileIsGb18030WithCrLf) {
    // 𠮷 lies outside plain GBK and needs the four-byte codes of GB18030, so the list would lose
    // such names in the narrower encoding. Each entry ends in CR LF, the last one too.
    EXPECT_EQ(office::candidateListBytes({"1001 张三", "𠮷野家", "Zoë"}),
              platform::gbk("1001 张三\r\n𠮷野家\r\nZoë\r\n"));
    EXPECT_EQ(platform::utf8(office::candidateListBytes({"𠮷野家", "䶮"})), "𠮷野家\r\n䶮\r\n");
    // An empty list gives no bytes at all, not a lone line end.
    EXPECT_EQ(office::candidateListBytes({}), "");
}

TEST(ListImport, TheKeptListsNameNeverOverwrites) {
    const QDateTime now(QDate(2026, 12, 15), QTime(19, 5, 7));
    QStringList taken;
    // Captures the list by reference, so names added later count as taken in the following calls.
    const auto isTaken = [&taken](const QString& name) { return taken.contains(name); };
    EXPECT_EQ(office::datedListName(now, isTaken), "抽奖号码库_2026年12月15日19时5分7秒.txt");
    taken << "抽奖号码库_2026年12月15日19时5分7秒.txt";
    // The first name has no suffix; the numbering starts at _2 and goes up until a name is free.
    // The time's parts are not padded with zeros.
    EXPECT_EQ(office::datedListName(now, isTaken), "抽奖号码库_2026年12月15日19时5分7秒_2.txt");
    taken << "抽奖号码库_2026年12月15日19时5分7秒_2.txt";
    EXPECT_EQ(office::datedListName(now, isTaken), "抽奖号码库_2026年12月15日19时5分7秒_3.txt");
}

TEST(ImportSource, ReadsEachKindOfFileAndSaysWhatIsWrong) {
    testing_support::TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("a.csv"), "\xEF\xBB\xBF姓名\r\n张三\r\n"));
    // The blank middle line must come back as a row of one empty field, and the last line needs no
    // line end.
    ASSERT_TRUE(platform::writeFile(dir.file("a.txt"), platform::gbk("张三\r\n\r\n李四")));
    ASSERT_TRUE(platform::writeFile(dir.file("bad.xlsx"), "not a zip"));
    const auto list = fixture("名单.xlsx");
    ASSERT_TRUE(platform::writeFile(dir.file("名单.xlsx"), list.toStdString()));

    auto csv = office::ImportSource::read(QString::fromStdString(dir.file("a.csv")));
    EXPECT_EQ(sourceSheet(csv, 0), (Cells{{"姓名"}, {"张三"}}));
    auto txt = office::ImportSource::read(QString::fromStdString(dir.file("a.txt")));
    EXPECT_EQ(sourceSheet(txt, 0), (Cells{{"张三"}, {""}, {"李四"}}));
    auto xlsx = office::ImportSource::read(QString::fromStdString(dir.file("名单.xlsx")));
    EXPECT_EQ(xlsx.sheetNames(), (QStringList{"员工", "来宾"}));
    EXPECT_EQ(sourceSheet(xlsx, 1), (Cells{{"嘉宾"}, {"李四"}, {"䶮"}}));

    auto bad = office::ImportSource::read(QString::fromStdString(dir.file("bad.xlsx")));
    EXPECT_NE(bad.error().indexOf("不是有效的"), -1);
    // A failed read still returns a usable source: it carries the message, and its tables are
    // null.
    EXPECT_EQ(bad.table(0), nullptr);
    auto missing = office::ImportSource::read(QString::fromStdString(dir.file("none.csv")));
    EXPECT_NE(missing.error().indexOf("无法读取"), -1);
}

// What a file is comes from its bytes: an old .xls under any name is refused with the
// message that asks for .xlsx, an .xlsx under a text name is read as a workbook, and bytes
// that are no text in a known encoding never become entries.
TEST(ImportSource, TellsFilesByTheirBytesAndRefusesWhatIsNoText) {
    testing_support::TempDir dir;
    const QByteArray xls = fixture("旧格式.xls");
    const QByteArray xlsx = fixture("名单.xlsx");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says; // a part of the message; empty when the file reads
        Cells firstRows;
    };
    // The byte arrays with zeros in them are given with their length. Cutting two bytes off the
    // UTF-16 text removes its mark, and without it the file is refused. In the surrogate case D842
    // is followed by the letter A where its second half should be, so the text is broken despite a
    // valid mark.
    const std::vector<Case> cases = {
        {"旧.xls", xls, "另存为” Excel 工作簿（.xlsx）", {}},
        {"旧格式.csv", xls, "另存为” Excel 工作簿（.xlsx）", {}},
        {"旧格式.txt", xls, "另存为” Excel 工作簿（.xlsx）", {}},
        {"其实是工作簿.csv", xlsx, "", {{"工号", "姓名", "部门", "手机", "入职日期", "积分"}}},
        {"图片.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "不是可以识别的文本", {}},
        {"无标记的UTF-16.csv", utf16le("姓名\r\n张三\r\n").mid(2), "不是可以识别的文本", {}},
        {"坏的GBK.txt", QByteArray("\xD5\xC5\x80\xFF\r\n"), "不是可以识别的文本", {}},
        {"半个代理对.txt",
         QByteArray("\xFF\xFE\x42\xD8\x41\x00\r\x00\n\x00", 10),
         "不是可以识别的文本",
         {}},
        {"Unicode文本.txt", utf16le("工号\t姓名\r\n00101\t张三\r\n"), "", {{"工号", "姓名"}}},
        {"分号.csv",
         QByteArray("\xEF\xBB\xBF姓名;部门\r\n张三;销售部\r\n"),
         "",
         {{"姓名", "部门"}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::writeFile(dir.file(c.name), c.bytes.toStdString()));
        auto source = office::ImportSource::read(QString::fromStdString(dir.file(c.name)));
        // Also called on sources that failed to read, so both calls must cope with having no
        // sheets.
        const office::Table* table = source.table(source.firstVisibleSheet());
        if (*c.says == '\0') {
            ASSERT_NE(table, nullptr) << c.name << ": " << source.error().toStdString();
            // Comparing the first row is enough to show that the right format and separator were
            // chosen.
            EXPECT_EQ(cellsOf(*table).front(), c.firstRows.front()) << c.name;
        } else {
            EXPECT_EQ(table, nullptr) << c.name;
            EXPECT_NE(source.error().indexOf(QString::fromUtf8(c.says)), -1)
                << c.name << ": " << source.error().toStdString();
        }
    }

    ASSERT_TRUE(platform::writeFile(dir.file("标题行.xlsx"), fixture("标题行.xlsx").toStdString()));
    auto hidden = office::ImportSource::read(QString::fromStdString(dir.file("标题行.xlsx")));
    // The first sheet is hidden, so the choice falls on the second.
    EXPECT_EQ(hidden.firstVisibleSheet(), 1);
    EXPECT_TRUE(hidden.sheetHidden(0));
    // The sheet is read once and kept: the same rows come back without reading again.
    const office::Table* first = hidden.table(1);
    // Compares addresses, not contents: a pointer handed out earlier has to stay valid when the
    // same sheet is asked for again.
    EXPECT_EQ(hidden.table(1), first);
}

} // namespace
