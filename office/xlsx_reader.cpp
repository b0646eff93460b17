#include "xlsx_reader.h"

#include <QDate>
#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <minizip/unzip.h>

namespace office {
namespace {

const QString kBroken = QStringLiteral("这个文件不是有效的 Excel 工作簿（.xlsx），或已损坏。");
const QString kProtected = QStringLiteral("这个文件设有密码（或是旧的 .xls 格式），无法读取。"
                                          "请在 Excel 中取消密码并另存为 .xlsx 后再导入。");

// Excel's own limits; a file beyond them is broken, and no part is read into memory above
// the size cap (a zip bomb stops there).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr ZPOS64_T kMaxPartBytes = 512u << 20;
// Cells far apart make long rows of empty ones; a sheet that would need more than this many
// (a list of millions holds a few million) is refused rather than filling the memory.
constexpr std::size_t kMaxCells = 50'000'000;

// A password-protected workbook is an OLE compound file, as an old .xls is, not a zip.
constexpr char kCompoundFileMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// minizip reads the workbook from memory through these callbacks.
struct MemoryStream {
    const QByteArray* bytes;
    ZPOS64_T position = 0;
};

voidpf openMemory(voidpf opaque, const void*, int) {
    return opaque;
}
uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* memory = static_cast<MemoryStream*>(stream);
    const auto total = static_cast<ZPOS64_T>(memory->bytes->size());
    const ZPOS64_T available = memory->position < total ? total - memory->position : 0;
    const auto count = static_cast<uLong>(std::min<ZPOS64_T>(size, available));
    std::memcpy(buffer, memory->bytes->constData() + memory->position, count);
    memory->position += count;
    return count;
}
uLong writeMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T tellMemory(voidpf, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->position;
}
long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* memory = static_cast<MemoryStream*>(stream);
    const auto total = static_cast<ZPOS64_T>(memory->bytes->size());
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = memory->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = total;
    }
    if (offset > total || base + offset > total) {
        return -1;
    }
    memory->position = base + offset;
    return 0;
}
int closeMemory(voidpf, voidpf) {
    return 0;
}
int errorMemory(voidpf, voidpf) {
    return 0;
}

// "BC12" → column 54 (0-based), row 11; nothing when it is no reference.
std::optional<std::pair<int, int>> cellReference(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z' || column > kMaxColumns) {
            return std::nullopt;
        }
        column = column * 26 + (c - u'A' + 1);
    }
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1 || row > kMaxRows || column > kMaxColumns) {
        return std::nullopt;
    }
    return std::pair(column - 1, row - 1);
}

QStringView attribute(const QXmlStreamReader& xml, QLatin1StringView name) {
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == name) {
            return a.value();
        }
    }
    return {};
}

// The text of a shared or inline string: its runs' texts, without phonetic guides.
QString stringItem(QXmlStreamReader& xml) {
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText();
            } else if (xml.name() == QLatin1String("rPh") ||
                       xml.name() == QLatin1String("phoneticPr")) {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// A number as the General format shows it: whole numbers in full (a telephone number never in
// exponent form, never with ".0"), others with up to 15 significant digits.
QString numberText(const QString& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return value;
    }
    if (number == std::trunc(number) && std::fabs(number) < 1e21) {
        return QString::number(number, 'f', 0);
    }
    return QString::number(number, 'g', 15);
}

// The built-in date and time formats as a Chinese Excel shows them.
QString builtInDateFormat(int id) {
    switch (id) {
    case 14:
        return QStringLiteral("yyyy/m/d");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("yyyy/m/d h:mm");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 27:
    case 36:
    case 50:
    case 52:
    case 57:
        return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28:
    case 29:
    case 51:
    case 53:
    case 54:
    case 58:
        return QStringLiteral("m\"月\"d\"日\"");
    case 30:
        return QStringLiteral("m-d-yy");
    case 31:
        return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32:
        return QStringLiteral("h\"时\"mm\"分\"");
    case 33:
        return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34:
    case 55:
        return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35:
    case 56:
        return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    default:
        return {};
    }
}

// A custom code formats dates when its first section, outside quotes, escapes and brackets,
// holds a date or time letter.
bool isDateCode(const QString& code) {
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            if (c == QLatin1Char(']')) {
                bracket = false;
            } else if (QStringLiteral("hHmMsS").contains(c) && code[i - 1] == QLatin1Char('[')) {
                return true; // elapsed time, [h]:mm
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            return false;
        } else if (QStringLiteral("yYmMdDhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                             "Friday", "Saturday", "Sunday"};

// The serial date-time in the format code's first section.
QString formatDateTime(double serial, const QString& code, bool date1904) {
    auto days = static_cast<qint64>(std::floor(serial));
    auto seconds = static_cast<qint64>(std::llround((serial - std::floor(serial)) * 86400.0));
    if (seconds == 86400) {
        ++days;
        seconds = 0;
    }
    // Excel's 1900 system counts a 29 February 1900 that never was.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, days < 61 ? 31 : 30);
    const QDate date = base.addDays(days);
    if (!date.isValid()) {
        return numberText(QString::number(serial, 'g', 17));
    }
    const qint64 hour = seconds / 3600;
    const qint64 minute = seconds / 60 % 60;
    const qint64 second = seconds % 60;
    const bool twelveHour = code.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                            code.contains(QLatin1String("A/P"), Qt::CaseInsensitive) ||
                            code.contains(QStringLiteral("上午/下午"));
    const auto padded = [](qint64 value, qsizetype width) {
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    };

    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        const char16_t lower = c.toLower().unicode();
        qsizetype run = 1;
        while (i + run < code.size() && code[i + run].toLower() == c.toLower()) {
            ++run;
        }
        if (c == QLatin1Char(';')) {
            break;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? code.size() : close;
            out += code.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            out += code[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inner = code.mid(i + 1, close < 0 ? 0 : close - i - 1).toLower();
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()) {
                const qint64 total = days * 86400 + seconds;
                const qint64 value = inner[0] == u'h'   ? total / 3600
                                     : inner[0] == u'm' ? total / 60
                                                        : total;
                out += padded(value, inner.size());
                lastWasHour = inner[0] == u'h';
            }
            i = close < 0 ? code.size() : close + 1;
            continue;
        }
        if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        if (code.mid(i, 5) == QStringLiteral("上午/下午")) {
            out += hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 5;
            continue;
        }
        switch (lower) {
        case u'y':
        case u'e':
            out += run <= 2 ? padded(date.year() % 100, 2) : QString::number(date.year());
            break;
        case u'm': {
            // Minutes right after hours or right before seconds, the month otherwise.
            qsizetype next = i + run;
            while (next < code.size() && !QStringLiteral("yYdDhHsS\"").contains(code[next])) {
                ++next;
            }
            const bool minutes =
                lastWasHour || (next < code.size() && code[next].toLower() == u's');
            if (minutes) {
                out += padded(minute, std::min<qsizetype>(run, 2));
            } else if (run <= 2) {
                out += padded(date.month(), run);
            } else {
                const QString name = QString::fromLatin1(kMonths[date.month() - 1]);
                out += run == 3 ? name.left(3) : run == 4 ? name : name.left(1);
            }
            break;
        }
        case u'd':
            if (run <= 2) {
                out += padded(date.day(), run);
            } else {
                const QString name = QString::fromLatin1(kDays[date.dayOfWeek() - 1]);
                out += run == 3 ? name.left(3) : name;
            }
            break;
        case u'h':
            out += padded(twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour,
                          std::min<qsizetype>(run, 2));
            break;
        case u's':
            out += padded(second, std::min<qsizetype>(run, 2));
            break;
        default:
            out += code.mid(i, run);
            break;
        }
        if (lower == u'h' || lower == u'y' || lower == u'd' || lower == u'm' || lower == u's') {
            lastWasHour = lower == u'h';
        }
        i += run;
    }
    return out;
}

} // namespace

XlsxReader::XlsxReader(QByteArray bytes) : bytes_(std::move(bytes)) {
    if (bytes_.startsWith(QByteArray(kCompoundFileMagic, 8))) {
        error_ = kProtected;
        return;
    }
    if (!readWorkbook()) {
        if (error_.isEmpty()) {
            error_ = kBroken;
        }
        return;
    }
    readSharedStrings();
    readStyles();
}

std::optional<QByteArray> XlsxReader::part(const QString& name) {
    MemoryStream stream{&bytes_};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &stream;
    unzFile zip = unzOpen2_64("", &functions);
    if (zip == nullptr) {
        return std::nullopt;
    }
    std::optional<QByteArray> content;
    unz_file_info64 info{};
    // Case-insensitive (2): some writers spell the parts' names their own way.
    if (unzLocateFile(zip, name.toUtf8().constData(), 2) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
        if ((info.flag & 1) != 0) {
            error_ = kProtected;
        } else if (info.uncompressed_size <= kMaxPartBytes && unzOpenCurrentFile(zip) == UNZ_OK) {
            QByteArray data(static_cast<qsizetype>(info.uncompressed_size), Qt::Uninitialized);
            const int read =
                unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
            char extra = 0;
            const bool whole = read == data.size() && unzReadCurrentFile(zip, &extra, 1) == 0;
            if (unzCloseCurrentFile(zip) == UNZ_OK && whole) {
                content = std::move(data);
            }
        }
    }
    unzClose(zip);
    return content;
}

bool XlsxReader::readWorkbook() {
    const auto workbook = part(QStringLiteral("xl/workbook.xml"));
    if (!workbook) {
        return false;
    }
    QHash<QString, QString> targets;
    if (const auto rels = part(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                QString target = attribute(xml, QLatin1String("Target")).toString();
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                             : QStringLiteral("xl/") + target;
                targets.insert(attribute(xml, QLatin1String("Id")).toString(), target);
            }
            if (xml.hasError()) {
                return false;
            }
        }
    }
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView flag = attribute(xml, QLatin1String("date1904"));
            date1904_ = flag == QLatin1String("1") || flag == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const QString id = attribute(xml, QLatin1String("id")).toString();
            const QString fallback =
                QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheets_.size() + 1);
            sheets_.push_back(
                {attribute(xml, QLatin1String("name")).toString(), targets.value(id, fallback)});
        }
    }
    return !xml.hasError() && !sheets_.empty();
}

void XlsxReader::readSharedStrings() {
    const auto strings = part(QStringLiteral("xl/sharedStrings.xml"));
    if (!strings) {
        return;
    }
    QXmlStreamReader xml(*strings);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            sharedStrings_ << stringItem(xml);
        }
    }
}

void XlsxReader::readStyles() {
    const auto styles = part(QStringLiteral("xl/styles.xml"));
    if (!styles) {
        return;
    }
    QXmlStreamReader xml(*styles);
    bool inCellFormats = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
            customFormats_.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                                  attribute(xml, QLatin1String("formatCode")).toString());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        } else if (inCellFormats && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            styleFormats_.push_back(attribute(xml, QLatin1String("numFmtId")).toInt());
        }
    }
}

QStringList XlsxReader::sheetNames() const {
    QStringList names;
    for (const SheetEntry& sheet : sheets_) {
        names << sheet.name;
    }
    return names;
}

QString XlsxReader::cellText(const QString& type, const QString& value, int style) const {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        return ok && index >= 0 && index < sharedStrings_.size() ? sharedStrings_[index]
                                                                 : QString();
    }
    if (type == QLatin1String("b")) {
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
    }
    if ((!type.isEmpty() && type != QLatin1String("n")) || value.isEmpty()) {
        return value; // str (a formula's text), e (an error such as #N/A), d (ISO date)
    }
    if (style >= 0 && static_cast<std::size_t>(style) < styleFormats_.size()) {
        const int id = styleFormats_[static_cast<std::size_t>(style)];
        QString code = customFormats_.value(id);
        if (code.isEmpty() || !isDateCode(code)) {
            code = builtInDateFormat(id);
        }
        bool ok = false;
        const double serial = value.toDouble(&ok);
        if (!code.isEmpty() && ok && serial >= 0 && serial < 2958466) { // up to 9999-12-31
            return formatDateTime(serial, code, date1904_);
        }
    }
    return numberText(value);
}

std::optional<Table> XlsxReader::readSheet(int index) {
    if (!isOpen() || index < 0 || static_cast<std::size_t>(index) >= sheets_.size()) {
        return std::nullopt;
    }
    const auto sheet = part(sheets_[static_cast<std::size_t>(index)].part);
    if (!sheet) {
        error_ = error_.isEmpty() ? kBroken : error_;
        return std::nullopt;
    }
    Table table;
    std::size_t cellCount = 0;
    QXmlStreamReader xml(*sheet);
    int row = -1;
    int column = -1;
    QString type;
    QString value;
    int style = -1;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("row")) {
                bool ok = false;
                const int number = attribute(xml, QLatin1String("r")).toInt(&ok);
                row = ok ? number - 1 : row + 1;
                if (row < 0 || row >= kMaxRows) {
                    break;
                }
                column = -1;
            } else if (xml.name() == QLatin1String("c") && row >= 0) {
                const QStringView reference = attribute(xml, QLatin1String("r"));
                if (reference.isEmpty()) {
                    ++column;
                } else if (const auto place = cellReference(reference)) {
                    column = place->first;
                } else {
                    break;
                }
                if (column < 0 || column >= kMaxColumns) {
                    break;
                }
                type = attribute(xml, QLatin1String("t")).toString();
                const QStringView styleText = attribute(xml, QLatin1String("s"));
                style = styleText.isEmpty() ? -1 : styleText.toInt();
                value.clear();
                inCell = true;
            } else if (inCell && xml.name() == QLatin1String("v")) {
                value = xml.readElementText();
            } else if (inCell && xml.name() == QLatin1String("is")) {
                value = stringItem(xml);
            } else if (inCell && xml.name() == QLatin1String("f")) {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c") && inCell) {
            inCell = false;
            const QString text = cellText(type, value, style);
            if (text.isEmpty()) {
                continue;
            }
            if (table.size() <= static_cast<std::size_t>(row)) {
                table.resize(static_cast<std::size_t>(row) + 1);
            }
            QStringList& cells = table[static_cast<std::size_t>(row)];
            if (cells.size() <= column) {
                cellCount += static_cast<std::size_t>(column + 1 - cells.size());
                if (cellCount > kMaxCells) {
                    break;
                }
                cells.resize(column + 1);
            }
            cells[column] = text;
        }
    }
    if (xml.hasError() || !xml.atEnd()) {
        error_ = kBroken;
        return std::nullopt;
    }
    return table;
}

} // namespace office
