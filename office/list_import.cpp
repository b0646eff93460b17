/*
 * Turns a workbook, CSV or plain text file into entries for the draw, and puts them in place of
 * the current list. A source is loaded once and its sheets are parsed on demand; the last parsed
 * one is kept, and an error, once set, ends all further parsing. The title row is guessed before
 * the columns, since the column guess needs it, and both guesses or a caller's own choice lead to
 * the joined entries. Nothing is written until the replacement step, which takes finished entries
 * and hands the old list's copy and the new list to one commit.
 */
#include "list_import.h"

#include "core/candidate_pool.h"
#include "csv.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace office {
namespace {

// Larger than any list the draw accepts (3,276,000 entries of a few dozen bytes).
constexpr std::uint64_t kMaxImportBytes = 256u << 20;
// How far down a title row is looked for, below a title line and blank rows.
constexpr std::size_t kHeaderSearchRows = 20;

// Compared with what bareTitle returns, so titles added here or to the two lists below must be in
// lower case and without spaces: "ID" in a sheet matches only because "id" stands here.
const QStringList kNumberTitles = {
    QStringLiteral("工号"),     QStringLiteral("编号"),     QStringLiteral("号码"),
    QStringLiteral("员工号"),   QStringLiteral("员工编号"), QStringLiteral("员工工号"),
    QStringLiteral("职工号"),   QStringLiteral("职工编号"), QStringLiteral("人员编号"),
    QStringLiteral("学号"),     QStringLiteral("工卡号"),   QStringLiteral("抽奖号"),
    QStringLiteral("抽奖号码"), QStringLiteral("id")};
const QStringList kNameTitles = {
    QStringLiteral("姓名"),     QStringLiteral("名字"),     QStringLiteral("名称"),
    QStringLiteral("员工姓名"), QStringLiteral("职工姓名"), QStringLiteral("人员姓名"),
    QStringLiteral("嘉宾姓名"), QStringLiteral("来宾姓名"), QStringLiteral("name")};
// Titles that show a title row without making an entry: 序号 counts the rows, it names no
// one.
const QStringList kOtherTitles = {
    QStringLiteral("序号"),   QStringLiteral("部门"), QStringLiteral("手机"),
    QStringLiteral("手机号"), QStringLiteral("电话"), QStringLiteral("性别"),
    QStringLiteral("单位"),   QStringLiteral("职位"), QStringLiteral("岗位"),
    QStringLiteral("备注"),   QStringLiteral("公司"), QStringLiteral("入职日期"),
    QStringLiteral("no.")};

// Appends the cell to the entry, after a space when the entry has text: trimmed of half-width
// and full-width spaces (as a blank line of the list has them), its control characters made
// spaces first. Nothing when nothing is left.
void appendCell(QString& entry, QStringView cell) {
    // Line breaks count as control characters, so a cell of two lines becomes one entry. Left in,
    // the break would split the entry in the list file, where each entry is a line.
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    const auto isBlank = [&isControl](QChar c) {
        return c == QLatin1Char(' ') || c.unicode() == 0x3000 || isControl(c);
    };
    // Only the view is narrowed; the caller's cell is not changed.
    while (!cell.isEmpty() && isBlank(cell.front())) {
        cell = cell.sliced(1);
    }
    while (!cell.isEmpty() && isBlank(cell.back())) {
        cell.chop(1);
    }
    // Tested before the space is added, so an empty cell between two filled ones leaves no double
    // space: "张三", "", "1001" gives "张三 1001".
    if (cell.isEmpty()) {
        return;
    }
    if (!entry.isEmpty()) {
        entry += QLatin1Char(' ');
    }
    // Text before this point came from earlier calls and is already clean, so only the new part is
    // scanned.
    const qsizetype start = entry.size();
    entry += cell;
    if (std::any_of(cell.begin(), cell.end(), isControl)) {
        for (qsizetype i = start; i < entry.size(); ++i) {
            if (isControl(entry[i])) {
                entry[i] = QLatin1Char(' ');
            }
        }
    }
}

// A title as it is meant: 姓　名 and " 工号 " are 姓名 and 工号.
QString bareTitle(QStringView cell) {
    // Spaces inside the title go too, not just those at its ends, so trimming would not be enough.
    QString bare;
    for (const QChar c : cell) {
        if (!c.isSpace() && c.unicode() != 0x3000) {
            bare += c;
        }
    }
    return bare.toLower();
}

// ASCII digits with an optional sign and decimals: "00101", "-3" and "12.50" match, while "1,000",
// "5%", "1e5" and an empty cell do not.
bool isNumber(QStringView cell) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.][0-9]+)?$"));
    return number.match(cell.trimmed()).hasMatch();
}

// The leftmost column whose title is among `wanted`, or -1. The order of `wanted` has no effect.
int titleColumn(const Table::Row& titles, const QStringList& wanted) {
    for (qsizetype column = 0; column < titles.size(); ++column) {
        if (wanted.contains(bareTitle(titles[column]))) {
            return static_cast<int>(column);
        }
    }
    return -1;
}

// One known title is enough. The whole cell must match, so a heading that merely contains 姓名 does
// not make its row a title row.
bool namesATitle(const Table::Row& row) {
    for (const QStringView cell : row) {
        const QString bare = bareTitle(cell);
        if (!bare.isEmpty() && (kNumberTitles.contains(bare) || kNameTitles.contains(bare) ||
                                kOtherTitles.contains(bare))) {
            return true;
        }
    }
    return false;
}

// A row without cells counts as blank as well.
bool isBlankRow(const Table::Row& row) {
    for (const QStringView cell : row) {
        if (!cell.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// A column of numbers under a cell of `titles` that is not one.
bool numbersBelow(const Table& table, std::size_t titleRow) {
    const Table::Row titles = table[titleRow];
    // Looks at no more than kHeaderSearchRows rows below the title, which bounds the work on a
    // long table.
    const std::size_t end = std::min(table.size(), titleRow + kHeaderSearchRows + 1);
    for (qsizetype column = 0; column < titles.size(); ++column) {
        // A number on top means the column may be data from its first row, so it says nothing
        // about a title.
        if (titles[column].trimmed().isEmpty() || isNumber(titles[column])) {
            continue;
        }
        // Blank cells are passed over, but at least one number is needed. "Badge" over "1001", "",
        // "1002" counts; over "1001", "A2" or over blanks alone it does not.
        bool numbers = true;
        bool any = false;
        for (std::size_t row = titleRow + 1; row < end && numbers; ++row) {
            const QStringView cell = table[row][column];
            if (!cell.trimmed().isEmpty()) {
                any = true;
                numbers = isNumber(cell);
            }
        }
        if (any && numbers) {
            return true;
        }
    }
    return false;
}

// Which entries equal an earlier one: a table of their hashes and places, open addressing,
// one look at memory for most entries where a set of strings takes several.
class Duplicates {
  public:
    // `most` is the largest number of entries the table will hold. The size is a power of two, so
    // that a mask can pick the slot, and at least twice `most`: 100 entries get 256 slots. At
    // least half the slots thus stay free, and the search in repeated() depends on meeting a free
    // one to end.
    Duplicates(const QStringList& entries, std::size_t most) : entries_(entries) {
        std::size_t size = 16;
        while (size < 2 * most) {
            size *= 2;
        }
        slots_.resize(size);
    }
    // Whether the entry at `index`, which the table must not hold yet, equals one it holds;
    // held from now on when it does not.
    bool repeated(qsizetype index) {
        const QString& entry = entries_[index];
        const std::size_t hash = qHash(entry);
        const auto mark = static_cast<std::uint32_t>(hash) | 1u; // 0 marks a free slot
        // Starts at the slot the hash picks and steps on by one, wrapping from the last slot to
        // the first.
        for (std::size_t slot = hash & (slots_.size() - 1);;
             slot = (slot + 1) & (slots_.size() - 1)) {
            Slot& here = slots_[slot];
            if (here.mark == 0) {
                here = {mark, static_cast<std::uint32_t>(index)};
                return false;
            }
            // Different hashes can share a mark, so the strings decide. The mark is compared first
            // to spare most reads of the entries themselves.
            if (here.mark == mark && entries_[here.index] == entry) {
                return true;
            }
        }
    }

  private:
    // Holds the entry's place rather than its text, which keeps a slot at eight bytes.
    struct Slot {
        std::uint32_t mark = 0;
        std::uint32_t index = 0;
    };
    // A reference, so the list must outlive this object. It may grow between calls, because
    // entries are looked up by index each time.
    const QStringList& entries_;
    std::vector<Slot> slots_;
};

const QString kTooLarge = QStringLiteral("文件太大，无法导入。");
const QString kNotText = QStringLiteral("这个文件既不是 Excel 工作簿（.xlsx），也不是可以识别"
                                        "的文本（UTF-8、GBK 或 Unicode 文本），无法导入。");

} // namespace

// A failure is reported through error_ in the returned source, not by an exception or an empty
// result. The size is checked before the read, so that a huge file is not loaded first; when the
// size is unknown, the read itself decides.
ImportSource ImportSource::read(const QString& path) {
    ImportSource source;
    source.suffix_ = QFileInfo(path).suffix().toLower();
    const std::string name = QFile::encodeName(path).toStdString();
    const auto size = platform::fileSize(name);
    if (size && *size > kMaxImportBytes) {
        source.error_ = kTooLarge;
        return source;
    }
    const auto bytes = platform::readFile(name);
    if (!bytes) {
        source.error_ = QStringLiteral("无法读取文件：") + path;
        return source;
    }
    source.bytes_ = QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    source.error_ = compoundFileMessage(source.bytes_);
    if (!source.error_.isEmpty()) {
        return source;
    }
    // Either sign is enough. A workbook under another suffix is known by its zip signature, and a
    // file named .xlsx that is no zip gets the workbook reader's error instead of being taken for
    // text.
    if (source.suffix_ == QLatin1String("xlsx") || source.bytes_.startsWith("PK\x03\x04")) {
        // The bytes go to the workbook here, so from now on bytes_ is of use only to a source
        // without one.
        source.workbook_.emplace(std::move(source.bytes_));
        source.error_ = source.workbook_->error();
        source.sheetNames_ = source.workbook_->sheetNames();
    }
    return source;
}

// A text source has no workbook, and so no hidden sheet.
bool ImportSource::sheetHidden(int sheet) const {
    return workbook_ && workbook_->sheetHidden(sheet);
}

// Gives 0 also when every sheet is hidden or when there are no sheet names, as for a text file.
int ImportSource::firstVisibleSheet() const {
    for (int sheet = 0; sheet < sheetNames_.size(); ++sheet) {
        if (!sheetHidden(sheet)) {
            return sheet;
        }
    }
    return 0;
}

// The pointer leads to the one table this object keeps: asking for another sheet overwrites it.
// For a text source the sheet number only serves to recognise a repeated call.
const Table* ImportSource::table(int sheet) {
    if (!error_.isEmpty()) {
        return nullptr;
    }
    if (sheet == tableSheet_) {
        return &table_;
    }
    table_ = Table();
    // Reset before parsing, so that after a failure the emptied table is not taken for the sheet
    // parsed before.
    tableSheet_ = -1;
    if (workbook_) {
        auto rows = workbook_->readSheet(sheet);
        error_ = workbook_->error();
        if (!rows) {
            return nullptr;
        }
        table_ = std::move(*rows);
    } else {
        const auto text = fileText(bytes_);
        if (!text) {
            error_ = kNotText;
            return nullptr;
        }
        // Commas separate fields only under the .csv suffix. In other text a comma belongs to the
        // entry, and only a tab makes it a table.
        if (suffix_ == QLatin1String("csv")) {
            table_ = readDelimited(*text, guessSeparator(*text));
        } else if (text->contains(QLatin1Char('\t'))) {
            // Excel's 文本文件（制表符分隔） and Unicode 文本.
            table_ = readDelimited(*text, QLatin1Char('\t'));
        } else {
            // A candidate list: its lines.
            QString lines = *text;
            lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            const QStringList split = lines.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < split.size(); ++i) {
                // A line break at the end of the text leaves one empty last piece, which is no
                // row. Blank lines further up stay, so that they are counted: "a\n\nb\n" gives
                // three rows.
                if (i + 1 < split.size() || !split[i].isEmpty()) {
                    table_.appendRow({split[i]});
                }
            }
        }
    }
    tableSheet_ = sheet;
    return &table_;
}

// Known titles are sought in all the searched rows first, so a heading line above them does not
// win. A title in the table's last row has nothing below it and gives no header, which leaves that
// row among the entries.
std::optional<int> guessHeaderRow(const Table& table) {
    const std::size_t searched = std::min(table.size(), kHeaderSearchRows);
    for (std::size_t row = 0; row < searched; ++row) {
        if (namesATitle(table[row])) {
            return row + 1 < table.size() ? std::optional(static_cast<int>(row)) : std::nullopt;
        }
    }
    // Without a known title only the first row that is not blank is judged. "Badge" over "1001" is
    // a header; a plain list of names has no numbers below its first line and gets none.
    for (std::size_t row = 0; row < searched; ++row) {
        if (!isBlankRow(table[row])) {
            return numbersBelow(table, row) ? std::optional(static_cast<int>(row)) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Columns come in sheet order, which becomes the order of the parts in an entry: a name in column
// 0 and a number in column 2 give {0, 2}. Without a known title the first column is used.
std::vector<int> guessColumns(const Table& table, std::optional<int> headerRow) {
    if (headerRow && static_cast<std::size_t>(*headerRow) < table.size()) {
        const Table::Row titles = table[static_cast<std::size_t>(*headerRow)];
        const int number = titleColumn(titles, kNumberTitles);
        const int name = titleColumn(titles, kNameTitles);
        if (name >= 0 && number >= 0) {
            return number < name ? std::vector{number, name} : std::vector{name, number};
        }
        if (name >= 0) {
            return {name};
        }
        if (number >= 0) {
            return {number};
        }
    }
    return {0};
}

ImportedEntries importedEntries(const Table& table, const std::vector<int>& columns,
                                std::optional<int> headerRow) {
    ImportedEntries result;
    const std::size_t first = headerRow ? static_cast<std::size_t>(*headerRow) + 1 : 0;
    // The inner min keeps the unsigned subtraction from wrapping when the header row lies beyond
    // the table.
    const auto rows = static_cast<qsizetype>(table.size() - std::min(first, table.size()));
    // Each row adds at most one entry, so the row count is a true upper bound for the table of
    // hashes.
    Duplicates seen(result.entries, static_cast<std::size_t>(rows));
    result.entries.reserve(rows);
    for (std::size_t row = first; row < table.size(); ++row) {
        const Table::Row cells = table[row];
        // One more per column for the joining space, so the entry is normally built in a single
        // allocation.
        qsizetype length = 0;
        for (const int column : columns) {
            length += cells[column].size() + 1;
        }
        QString entry;
        entry.reserve(length);
        for (const int column : columns) {
            appendCell(entry, cells[column]);
        }
        if (entry.isEmpty()) {
            ++result.blankRows;
            continue;
        }
        result.entries << entry;
        // The entry is appended first because repeated() finds it by index. Repeats stay in the
        // list and are only counted: A, B, A, A gives four entries and two duplicates.
        result.duplicates += seen.repeated(result.entries.size() - 1) ? 1 : 0;
    }
    return result;
}

QString importCounts(const ImportedEntries& entries) {
    return QStringLiteral("将导入 %1 条参与者；跳过空行 %2 行；其中重复 %3 条"
                          "（重复的条目各算一条，都会参加抽奖）。")
        .arg(entries.entries.size())
        .arg(entries.blankRows)
        .arg(entries.duplicates);
}

// Each name is tried as a title first and as column letters second, so "ID" means the column
// titled ID where there is one. The result keeps the order of `names`; one name that fits neither
// way fails the whole call.
std::optional<std::vector<int>> namedColumns(const Table& table, std::optional<int> headerRow,
                                             const QStringList& names) {
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{1,3}$"));
    const std::optional<Table::Row> titles =
        headerRow && static_cast<std::size_t>(*headerRow) < table.size()
            ? std::optional(table[static_cast<std::size_t>(*headerRow)])
            : std::nullopt;
    std::vector<int> columns;
    for (const QString& name : names) {
        const int titled = titles ? titleColumn(*titles, {bareTitle(name)}) : -1;
        if (titled >= 0) {
            columns.push_back(titled);
            continue;
        }
        if (!letters.match(name.trimmed()).hasMatch()) {
            return std::nullopt;
        }
        int column = 0;
        for (const QChar c : name.trimmed().toUpper()) {
            // Base 26 with digits from 1 to 26 and no zero: A is 1, Z is 26, AA is 27. "AB" gives
            // 1 * 26 + 2 = 28, which is index 27.
            column = column * 26 + (c.unicode() - u'A' + 1);
        }
        // XFD, the last column of an .xlsx sheet, is 16384. Three letters can go beyond it, up to
        // ZZZ.
        if (column > 16384) {
            return std::nullopt;
        }
        columns.push_back(column - 1);
    }
    return columns;
}

// Every entry, the last included, ends with CR LF. Entries must hold no line breaks of their own,
// which appendCell sees to for imported ones.
std::string candidateListBytes(const QStringList& entries) {
    std::string list;
    for (const QString& entry : entries) {
        list += platform::gbk(entry.toStdString());
        list += "\r\n";
    }
    return list;
}

// Numbers are not padded, so 08:03:09 reads 8时3分9秒. When the plain name is taken, _2, _3 and so on
// are tried until `taken` says no.
QString datedListName(const QDateTime& now, const std::function<bool(const QString&)>& taken) {
    const QDate date = now.date();
    const QTime time = now.time();
    const QString stem = QStringLiteral("抽奖号码库_%1年%2月%3日%4时%5分%6秒")
                             .arg(date.year())
                             .arg(date.month())
                             .arg(date.day())
                             .arg(time.hour())
                             .arg(time.minute())
                             .arg(time.second());
    QString name = stem + QStringLiteral(".txt");
    for (int counter = 2; taken(name); ++counter) {
        name = stem + QStringLiteral("_%1.txt").arg(counter);
    }
    return name;
}

QString alreadyDrawnMessage() {
    return QStringLiteral("本次活动已经开始抽奖，不能再导入参与名单：已有的中奖结果和抽奖进度"
                          "是按现在的名单记录的，换了名单就对不上了。\n如要为新的活动导入名单，"
                          "请先执行“软件初始化”。");
}

// The names in `alsoWrite`, like those of the list and its copy, are given to the commit without a
// path, since it was created with the list's directory. Empty `entries` are refused before any
// file is looked at.
ListReplacement
replaceCandidateList(const QString& listPath, const QStringList& entries, const QDateTime& now,
                     const std::vector<std::pair<std::string, std::string>>& alsoWrite) {
    if (entries.isEmpty()) {
        return {false, QStringLiteral("文件里没有可导入的参与者，名单没有更换。"), {}};
    }
    const QFileInfo list(listPath);
    const QDir directory = list.absoluteDir();
    const auto pathOf = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
    platform::FileCommit commit(pathOf(directory.path()));
    QString keptAs;
    // The old list is kept byte for byte, not decoded and written anew. When there is none to
    // read, keptAs stays empty and the closing message leaves out its second line.
    if (const auto old = platform::readFile(pathOf(listPath))) {
        keptAs = datedListName(now, [&](const QString& name) {
            return platform::fileExists(pathOf(directory.filePath(name)));
        });
        commit.write(keptAs.toStdString(), *old);
    }
    commit.write(list.fileName().toStdString(), candidateListBytes(entries));
    for (const auto& [name, bytes] : alsoWrite) {
        commit.write(name, bytes);
    }
    // On failure the returned keptAs is empty, even if a name for the copy had been chosen.
    if (!commit.apply()) {
        return {false,
                QStringLiteral("名单没有更换：%1。")
                    .arg(QString::fromStdString(platform::writeFailureReason(commit.error()))),
                {}};
    }
    QString done = QStringLiteral("已导入 %1 条参与者。").arg(entries.size());
    if (!keptAs.isEmpty()) {
        done += QStringLiteral("\n原来的名单保存为 %1。").arg(keptAs);
    }
    return {true, done, keptAs};
}

} // namespace office
