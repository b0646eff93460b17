#include "list_import.h"

#include "core/candidate_pool.h"
#include "csv.h"
#include "platform/files.h"
#include "platform/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace office {
namespace {

// Larger than any list the draw accepts (3,276,000 entries of a few dozen bytes).
constexpr std::uint64_t kMaxImportBytes = 256u << 20;

const QStringList kNumberTitles = {QStringLiteral("工号"),   QStringLiteral("编号"),
                                   QStringLiteral("号码"),   QStringLiteral("序号"),
                                   QStringLiteral("员工号"), QStringLiteral("学号")};
const QStringList kNameTitles = {QStringLiteral("姓名"), QStringLiteral("名字"),
                                 QStringLiteral("名称"), QStringLiteral("name")};
const QStringList kOtherTitles = {QStringLiteral("部门"), QStringLiteral("手机"),
                                  QStringLiteral("电话"), QStringLiteral("性别"),
                                  QStringLiteral("单位"), QStringLiteral("id")};

QString trimmedCell(const QString& cell) {
    QString text = cell;
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char(' ');
        }
    }
    // Half-width and full-width spaces, as a blank line of the list has them.
    static const QRegularExpression edges(QStringLiteral("^[ \\x{3000}]+|[ \\x{3000}]+$"));
    return text.remove(edges);
}

bool isNumber(const QString& cell) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.][0-9]+)?$"));
    return number.match(cell.trimmed()).hasMatch();
}

int titleColumn(const QStringList& titles, const QStringList& wanted) {
    for (qsizetype column = 0; column < titles.size(); ++column) {
        for (const QString& word : wanted) {
            if (titles[column].trimmed().compare(word, Qt::CaseInsensitive) == 0) {
                return static_cast<int>(column);
            }
        }
    }
    return -1;
}

} // namespace

ImportSource ImportSource::read(const QString& path) {
    ImportSource source;
    source.suffix_ = QFileInfo(path).suffix().toLower();
    const std::string name = QFile::encodeName(path).toStdString();
    const auto size = platform::fileSize(name);
    if (size && *size > kMaxImportBytes) {
        source.error_ = QStringLiteral("文件太大，无法导入。");
        return source;
    }
    const auto bytes = platform::readFile(name);
    if (!bytes) {
        source.error_ = QStringLiteral("无法读取文件：") + path;
        return source;
    }
    source.bytes_ = QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    if (source.suffix_ == QLatin1String("xlsx")) {
        source.workbook_.emplace(source.bytes_);
        source.error_ = source.workbook_->error();
        source.sheetNames_ = source.workbook_->sheetNames();
    }
    return source;
}

std::optional<Table> ImportSource::table(int sheet) {
    if (!error_.isEmpty()) {
        return std::nullopt;
    }
    if (workbook_) {
        auto rows = workbook_->readSheet(sheet);
        error_ = workbook_->error();
        return rows;
    }
    if (suffix_ == QLatin1String("csv")) {
        return readCsv(bytes_);
    }
    // A text file is a candidate list: its lines, by the list's own encoding rule.
    const std::string gbk = core::candidateListAsGbk(bytes_.toStdString());
    QString text = QString::fromStdString(platform::utf8(gbk));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Table rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() || !lines[i].isEmpty()) {
            rows.push_back({lines[i]});
        }
    }
    return rows;
}

bool guessHeader(const Table& table) {
    if (table.size() < 2 || table.front().isEmpty()) {
        return false;
    }
    const QStringList& first = table.front();
    for (const QString& cell : first) {
        for (const QStringList* words : {&kNumberTitles, &kNameTitles, &kOtherTitles}) {
            if (words->contains(cell.trimmed(), Qt::CaseInsensitive)) {
                return true;
            }
        }
    }
    // A column of numbers under a title that is not one.
    const std::size_t sample = std::min<std::size_t>(table.size(), 21);
    for (qsizetype column = 0; column < first.size(); ++column) {
        if (first[column].trimmed().isEmpty() || isNumber(first[column])) {
            continue;
        }
        bool numbersBelow = true;
        bool anyBelow = false;
        for (std::size_t row = 1; row < sample && numbersBelow; ++row) {
            const QString cell = column < table[row].size() ? table[row][column] : QString();
            if (!cell.trimmed().isEmpty()) {
                anyBelow = true;
                numbersBelow = isNumber(cell);
            }
        }
        if (anyBelow && numbersBelow) {
            return true;
        }
    }
    return false;
}

std::vector<int> guessColumns(const Table& table, bool header) {
    if (header && !table.empty()) {
        const int number = titleColumn(table.front(), kNumberTitles);
        const int name = titleColumn(table.front(), kNameTitles);
        if (name >= 0 && number >= 0) {
            return number < name ? std::vector{number, name} : std::vector{name, number};
        }
        if (name >= 0) {
            return {name};
        }
    }
    return {0};
}

ImportedEntries importedEntries(const Table& table, const std::vector<int>& columns, bool header) {
    ImportedEntries result;
    QSet<QString> seen;
    for (std::size_t row = header ? 1 : 0; row < table.size(); ++row) {
        QStringList parts;
        for (const int column : columns) {
            if (column >= 0 && column < table[row].size()) {
                const QString cell = trimmedCell(table[row][column]);
                if (!cell.isEmpty()) {
                    parts << cell;
                }
            }
        }
        if (parts.isEmpty()) {
            ++result.blankRows;
            continue;
        }
        const QString entry = parts.join(QLatin1Char(' '));
        if (seen.contains(entry)) {
            ++result.duplicates;
        } else {
            seen.insert(entry);
        }
        result.entries << entry;
    }
    return result;
}

std::string candidateListBytes(const QStringList& entries) {
    std::string list;
    for (const QString& entry : entries) {
        list += platform::gbk(entry.toStdString());
        list += "\r\n";
    }
    return list;
}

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

} // namespace office
