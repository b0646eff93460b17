#include "xlsx_reader.h"

#include "cell_format.h"
#include "xml_events.h"
#include "xml_scanner.h"

#include <QByteArrayView>
#include <QHash>
#include <charconv>
#include <cstring>
#include <expat.h>
#include <minizip/unzip.h>

namespace office {
namespace {

const QString kBroken = QStringLiteral("这个文件不是有效的 Excel 工作簿（.xlsx），或已损坏。");
const QString kProtected = QStringLiteral("这个文件设有密码，无法读取。"
                                          "请在 Excel 中取消密码并另存为 .xlsx 后再导入。");
const QString kOldWorkbook =
    QStringLiteral("这是旧的 Excel 97-2003 工作簿（.xls），无法读取。"
                   "请在 Excel 或 WPS 中“另存为” Excel 工作簿（.xlsx）后再导入。");
const QString kTooLarge = QStringLiteral("这个工作簿的内容超出了参与名单能有的大小（单元格或"
                                         "文字过多），无法导入；它可能已损坏。");

// Excel's own limits: a file beyond them is broken.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxCellChars = 32767;
// A list's limits, each far above what the draw can use, each bounding the memory it guards.
constexpr std::uint64_t kMaxSheetBytes = 512u << 20;   // inflated in pieces, never held
constexpr std::uint64_t kMaxStringsBytes = 256u << 20; // inflated in pieces, never held
constexpr std::uint64_t kMaxSmallPartBytes = 16u << 20;
constexpr std::size_t kMaxSharedStrings = 1u << 21;
constexpr std::size_t kMaxSharedChars = 1u << 25;
constexpr std::size_t kMaxStyles = 65536; // Excel keeps at most 64,000 cell formats
constexpr std::size_t kMaxSheets = 4096;
constexpr std::size_t kMaxDateTexts = 65536;
// The text of a sheet's cells, each use of a shared string counted: what an import can copy.
constexpr std::size_t kMaxSheetChars = std::size_t{1} << 26;
// Empty cells before a far one: a million, and a few for each stored cell. A list needs few;
// a sheet that names column XFD in every row would make billions.
constexpr std::size_t kMaxGapCells = 1'000'000;
constexpr std::size_t kGapCellsPerCell = 8;

constexpr char kCompoundFileMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::size_t kInflateChunk = 256u << 10;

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

int toInt(std::string_view text, int fallback = -1) {
    // Most numbers of a sheet's markup are a few digits: read here, the rest by from_chars.
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int digits = 0;
        for (const char c : text) {
            digits = digits * 10 + (c - '0');
        }
        return digits;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// The workbook's small parts, read by expat. Without namespace processing, which costs more
// than the whole scan: a name's prefix is dropped, and the workbook's parts use one namespace
// each for what is read here. A document type is refused: no part of a workbook has one, and
// entities are how small XML grows large.
class XmlParser {
  public:
    explicit XmlParser(XmlEvents& events) : events_(events) {
        parser_ = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(
            parser_,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                auto* parser = static_cast<XmlParser*>(self);
                parser->attributes_.clear();
                for (const XML_Char** a = attributes; *a; a += 2) {
                    parser->attributes_.push_back({localName(a[0]), a[1]});
                }
                parser->events_.start(localName(name), parser->attributes_);
                parser->stopOnRefusal();
            },
            [](void* self, const XML_Char* name) {
                static_cast<XmlParser*>(self)->events_.end(localName(name));
                static_cast<XmlParser*>(self)->stopOnRefusal();
            });
        XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* text, int length) {
            static_cast<XmlParser*>(self)->events_.text(
                std::string_view(text, static_cast<std::size_t>(length)));
            static_cast<XmlParser*>(self)->stopOnRefusal();
        });
        XML_SetStartDoctypeDeclHandler(
            parser_, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                static_cast<XmlParser*>(self)->events_.refusal = kBroken;
                static_cast<XmlParser*>(self)->stopOnRefusal();
            });
    }
    ~XmlParser() { XML_ParserFree(parser_); }
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // False once the XML is broken or a handler refused it.
    bool feed(std::string_view chunk, bool last) {
        return XML_Parse(parser_, chunk.data(), static_cast<int>(chunk.size()), last) ==
               XML_STATUS_OK;
    }

  private:
    void stopOnRefusal() {
        if (!events_.refusal.isEmpty()) {
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    XmlEvents& events_;
    XML_Parser parser_;
    std::vector<XmlAttribute> attributes_;
};

// Excel writes characters XML cannot hold, and a line break's CR, as _xHHHH_; an underscore
// that would look like one is itself written _x005F_.
QString unescaped(QString text) {
    if (!text.contains(QLatin1String("_x"))) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a string item (<si> or a cell's <is>): its runs' texts, without phonetic guides.
class StringItem {
  public:
    // Whether the element belongs to the item's text; call for every start and end inside it.
    void start(std::string_view name) {
        if (name == "rPh" || name == "phoneticPr") {
            ++skipped_;
        } else if (name == "t" && skipped_ == 0) {
            inText_ = true;
        }
    }
    void end(std::string_view name) {
        if (name == "rPh" || name == "phoneticPr") {
            --skipped_;
        } else if (name == "t") {
            inText_ = false;
        }
    }
    // False when the item grows longer than a cell can hold.
    bool text(std::string_view text) {
        if (inText_) {
            bytes_.append(text);
        }
        return bytes_.size() <= 4 * static_cast<std::size_t>(kMaxCellChars);
    }
    std::optional<QString> take() {
        QString text =
            unescaped(QString::fromUtf8(bytes_.data(), static_cast<qsizetype>(bytes_.size())));
        bytes_.clear();
        inText_ = false;
        skipped_ = 0;
        if (text.size() > kMaxCellChars) {
            return std::nullopt;
        }
        return text;
    }

  private:
    std::string bytes_;
    bool inText_ = false;
    int skipped_ = 0;
};

// "BC12" → column 54 (0-based), row 11; nothing when it is no reference.
std::optional<std::pair<int, int>> cellReference(std::string_view reference) {
    int column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && ((reference[i] | 0x20) >= 'a' && (reference[i] | 0x20) <= 'z');
         ++i) {
        column = column * 26 + ((reference[i] | 0x20) - 'a' + 1);
        if (column > kMaxColumns) {
            return std::nullopt;
        }
    }
    const int row = toInt(reference.substr(i));
    if (i == 0 || row < 1 || row > kMaxRows) {
        return std::nullopt;
    }
    return std::pair(column - 1, row - 1);
}

} // namespace

QString compoundFileMessage(const QByteArray& bytes) {
    if (!bytes.startsWith(QByteArrayView(kCompoundFileMagic, 8))) {
        return {};
    }
    // An encrypted .xlsx keeps its parts in streams of these names (UTF-16 in the directory).
    const QByteArray encryption = QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0", 20);
    return bytes.contains(encryption) ? kProtected : kOldWorkbook;
}

XlsxReader::XlsxReader(QByteArray bytes) : bytes_(std::move(bytes)) {
    error_ = compoundFileMessage(bytes_);
    if (!error_.isEmpty()) {
        return;
    }
    if (!readWorkbook() || !readSharedStrings()) {
        if (error_.isEmpty()) {
            error_ = kBroken;
        }
        return;
    }
    readStyles();
}

XlsxReader::PartRead XlsxReader::streamPart(const QString& name, std::uint64_t limit,
                                            const std::function<bool(std::string_view)>& sink) {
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
        return PartRead::Missing;
    }
    PartRead result = PartRead::Missing;
    unz_file_info64 info{};
    // Case-insensitive (2): some writers spell the parts' names their own way.
    if (unzLocateFile(zip, name.toUtf8().constData(), 2) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
        result = PartRead::Refused;
        if ((info.flag & 1) != 0) {
            error_ = kProtected;
        } else if (info.uncompressed_size > limit) {
            error_ = kTooLarge;
        } else if (unzOpenCurrentFile(zip) == UNZ_OK) {
            std::string chunk(kInflateChunk, '\0');
            std::uint64_t total = 0;
            bool going = true;
            int read = 0;
            while (going && (read = unzReadCurrentFile(zip, chunk.data(),
                                                       static_cast<unsigned>(chunk.size()))) > 0) {
                total += static_cast<std::uint64_t>(read);
                // More than the entry says is a lie that would defeat the limit.
                going = total <= info.uncompressed_size &&
                        sink(std::string_view(chunk.data(), static_cast<std::size_t>(read)));
            }
            const bool whole = going && read == 0 && total == info.uncompressed_size;
            // The checksum is known only at the end: a part stopped early is not checked.
            if (unzCloseCurrentFile(zip) == UNZ_OK && whole) {
                result = PartRead::Read;
            }
        }
    }
    unzClose(zip);
    return result;
}

namespace {

class RelationshipEvents : public XmlEvents {
  public:
    QHash<QString, QString> targets; // id → part
    void start(std::string_view name, XmlAttributes attributes) override {
        if (name == "Relationship" && targets.size() < static_cast<qsizetype>(kMaxSheets)) {
            QString target = QString::fromUtf8(attribute(attributes, "Target"));
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                         : QStringLiteral("xl/") + target;
            targets.insert(QString::fromUtf8(attribute(attributes, "Id")), target);
        }
    }
    void end(std::string_view) override {}
};

struct SheetItem {
    QString name;
    QString relation;
    bool hidden;
};

class WorkbookEvents : public XmlEvents {
  public:
    std::vector<SheetItem> sheets;
    bool date1904 = false;
    void start(std::string_view name, XmlAttributes attributes) override {
        if (name == "workbookPr") {
            const std::string_view flag = attribute(attributes, "date1904");
            date1904 = flag == "1" || flag == "true";
        } else if (name == "sheet" && sheets.size() < kMaxSheets) {
            const std::string_view state = attribute(attributes, "state");
            sheets.push_back({QString::fromUtf8(attribute(attributes, "name")),
                              QString::fromUtf8(attribute(attributes, "id")),
                              state == "hidden" || state == "veryHidden"});
        }
    }
    void end(std::string_view) override {}
};

bool parseWhole(XmlEvents& events, const QByteArray& xml) {
    XmlParser parser(events);
    return parser.feed(std::string_view(xml.constData(), static_cast<std::size_t>(xml.size())),
                       true) &&
           events.refusal.isEmpty();
}

} // namespace

bool XlsxReader::readWorkbook() {
    const auto whole = [this](const QString& name) -> std::optional<QByteArray> {
        QByteArray content;
        const PartRead read = streamPart(name, kMaxSmallPartBytes, [&content](auto chunk) {
            content.append(chunk.data(), static_cast<qsizetype>(chunk.size()));
            return true;
        });
        return read == PartRead::Read ? std::optional(content) : std::nullopt;
    };
    const auto workbook = whole(QStringLiteral("xl/workbook.xml"));
    if (!workbook) {
        return false;
    }
    RelationshipEvents relations;
    if (const auto rels = whole(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        if (!parseWhole(relations, *rels)) {
            return false;
        }
    } else if (!error_.isEmpty()) {
        return false;
    }
    WorkbookEvents book;
    if (!parseWhole(book, *workbook)) {
        return false;
    }
    date1904_ = book.date1904;
    for (const SheetItem& item : book.sheets) {
        const QString fallback =
            QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheets_.size() + 1);
        sheets_.push_back(
            {item.name, relations.targets.value(item.relation, fallback), item.hidden});
    }
    return !sheets_.empty();
}

namespace {

class SharedStringEvents : public XmlEvents {
  public:
    explicit SharedStringEvents(std::vector<QString>& strings) : strings_(strings) {}
    void start(std::string_view name, XmlAttributes) override {
        if (name == "si") {
            inItem_ = true;
        } else if (inItem_) {
            item_.start(name);
        }
    }
    void end(std::string_view name) override {
        if (name != "si") {
            item_.end(name);
            return;
        }
        inItem_ = false;
        auto text = item_.take();
        if (!text) {
            refusal = kTooLarge;
            return;
        }
        chars_ += static_cast<std::size_t>(text->size());
        if (strings_.size() >= kMaxSharedStrings || chars_ > kMaxSharedChars) {
            refusal = kTooLarge;
            return;
        }
        strings_.push_back(std::move(*text));
    }
    void text(std::string_view text) override {
        if (inItem_ && !item_.text(text)) {
            refusal = kTooLarge;
        }
    }

  private:
    std::vector<QString>& strings_;
    StringItem item_;
    bool inItem_ = false;
    std::size_t chars_ = 0;
};

class StyleEvents : public XmlEvents {
  public:
    std::vector<int> formats;
    QHash<int, QString> codes;
    void start(std::string_view name, XmlAttributes attributes) override {
        if (name == "numFmt" && codes.size() < static_cast<qsizetype>(kMaxStyles)) {
            codes.insert(toInt(attribute(attributes, "numFmtId"), 0),
                         QString::fromUtf8(attribute(attributes, "formatCode")));
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (inCellFormats_ && name == "xf" && formats.size() < kMaxStyles) {
            formats.push_back(toInt(attribute(attributes, "numFmtId"), 0));
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs") {
            inCellFormats_ = false;
        }
    }

  private:
    bool inCellFormats_ = false;
};

} // namespace

bool XlsxReader::readSharedStrings() {
    SharedStringEvents events(sharedStrings_);
    XmlParser parser(events);
    bool parsed = true;
    const PartRead read = streamPart(QStringLiteral("xl/sharedStrings.xml"), kMaxStringsBytes,
                                     [&](std::string_view chunk) {
                                         parsed = parser.feed(chunk, false);
                                         return parsed;
                                     });
    if (read == PartRead::Missing && error_.isEmpty()) {
        sharedStrings_.clear();
        return true;
    }
    if (!events.refusal.isEmpty()) {
        error_ = events.refusal;
    }
    return read == PartRead::Read && parsed && parser.feed({}, true);
}

void XlsxReader::readStyles() {
    StyleEvents events;
    XmlParser parser(events);
    bool parsed = true;
    const PartRead read = streamPart(QStringLiteral("xl/styles.xml"), kMaxSmallPartBytes,
                                     [&](std::string_view chunk) {
                                         parsed = parser.feed(chunk, false);
                                         return parsed;
                                     });
    // Broken styles lose the cells' formats, not their values.
    error_.clear();
    if (read == PartRead::Read && parsed) {
        // Each style's format worked out once, not for each of its cells.
        for (const int id : events.formats) {
            styleFormats_.push_back(cellFormat(id, events.codes.value(id)));
            const QString& code = styleFormats_.back().code;
            const bool zeros = styleFormats_.back().kind == CellFormat::Kind::Number &&
                               !code.isEmpty() &&
                               std::all_of(code.begin(), code.end(),
                                           [](QChar c) { return c == QLatin1Char('0'); });
            zeroPadding_.push_back(zeros ? static_cast<int>(code.size()) : 0);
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

bool XlsxReader::sheetHidden(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < sheets_.size() &&
           sheets_[static_cast<std::size_t>(index)].hidden;
}

namespace {

// Digits without a sign or leading zeros, few enough to be read exactly: most numbers of a
// list (row counts, ids, telephone numbers, days).
bool wholeNumber(std::string_view value) {
    return !value.empty() && value.size() <= 15 && (value.size() == 1 || value.front() != '0') &&
           value.find_first_not_of("0123456789") == std::string_view::npos;
}

// `digits`, zeros before them up to `width`, in `into`, whose room is used again.
QStringView latin1Into(QString& into, std::string_view digits, qsizetype width = 0) {
    const auto size = static_cast<qsizetype>(digits.size());
    const qsizetype padding = std::max<qsizetype>(width - size, 0);
    into.resize(padding + size);
    QChar* out = into.data();
    std::fill(out, out + padding, QLatin1Char('0'));
    for (qsizetype i = 0; i < size; ++i) {
        out[padding + i] = QLatin1Char(digits[static_cast<std::size_t>(i)]);
    }
    return into;
}

} // namespace

QStringView XlsxReader::cellText(std::string_view type, std::string_view value, int style,
                                 QString& scratch) const {
    if (type == "b") {
        return value == "1" || value == "true" ? QStringView(u"TRUE") : QStringView(u"FALSE");
    }
    const bool hasStyle = style >= 0 && static_cast<std::size_t>(style) < styleFormats_.size();
    static const CellFormat general;
    const CellFormat& format = hasStyle ? styleFormats_[static_cast<std::size_t>(style)] : general;
    if (type == "d") {
        const auto serial = isoDateSerial(value, date1904_);
        if (!serial) {
            return scratch = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
        }
        CellFormat dateFormat = format;
        if (dateFormat.kind != CellFormat::Kind::Date) {
            // Shown as the date it is, not its serial number.
            dateFormat = {CellFormat::Kind::Date, *serial == std::floor(*serial)
                                                      ? QStringLiteral("yyyy/m/d")
                                                      : QStringLiteral("yyyy/m/d h:mm")};
        }
        return scratch = formattedNumber(*serial, dateFormat, date1904_);
    }
    if (!type.empty() && type != "n") {
        // str (a formula's text), e (an error such as #N/A), inline strings (taken apart).
        return scratch =
                   unescaped(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }
    if (value.empty()) {
        return {};
    }
    const bool whole = wholeNumber(value);
    if (format.kind == CellFormat::Kind::General) {
        return whole ? latin1Into(scratch, value) : (scratch = generalNumber(value));
    }
    if (whole && zeroPadding_[static_cast<std::size_t>(style)] > 0) {
        // An id in 000000: its digits, padded (reading the format for each cell would cost
        // more than the rest of the sheet).
        return latin1Into(scratch, value, zeroPadding_[static_cast<std::size_t>(style)]);
    }
    if (format.kind == CellFormat::Kind::Date && whole && value.size() <= 9) {
        // A list's dates repeat (days of birth, of joining): each is formatted once.
        int day = 0;
        std::from_chars(value.data(), value.data() + value.size(), day);
        const std::uint64_t key = (static_cast<std::uint64_t>(style) << 32) | std::uint32_t(day);
        if (const auto known = dayTexts_.find(key); known != dayTexts_.end()) {
            return known->second;
        }
        if (dayTexts_.size() >= kMaxDateTexts) {
            dayTexts_.clear();
        }
        return dayTexts_.emplace(key, formattedNumber(day, format, date1904_)).first->second;
    }
    if (format.kind == CellFormat::Kind::Date) {
        std::string key(value);
        key += ' ';
        key += std::to_string(style);
        if (const auto known = dateTexts_.find(key); known != dateTexts_.end()) {
            return known->second;
        }
        if (dateTexts_.size() >= kMaxDateTexts) {
            dateTexts_.clear();
        }
        double serial = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), serial);
        QString text = ec == std::errc() && end == value.data() + value.size()
                           ? formattedNumber(serial, format, date1904_)
                           : generalNumber(value);
        return dateTexts_.emplace(std::move(key), std::move(text)).first->second;
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size()) {
        return scratch = generalNumber(value);
    }
    return scratch = formattedNumber(number, format, date1904_);
}

namespace {

// A sheet's cells into rows. Every budget is checked before the cell that would pass it is
// stored.
class SheetEvents : public XmlEvents {
  public:
    using Text = std::function<QStringView(std::string_view, std::string_view, int, QString&)>;
    SheetEvents(const std::vector<QString>& sharedStrings, Text cellText)
        : sharedStrings_(sharedStrings), cellText_(std::move(cellText)) {}

    void start(std::string_view name, XmlAttributes attributes) override {
        if (inInline_) {
            item_.start(name);
        } else if (name == "row") {
            const int number = toInt(attribute(attributes, "r"), 0);
            row_ = number > 0 ? number - 1 : row_ + 1;
            column_ = -1;
            if (row_ >= kMaxRows) {
                refusal = kBroken;
            }
        } else if (name == "c" && row_ >= 0) {
            // One pass over the cell's attributes: a sheet has millions of cells.
            std::string_view reference;
            std::string_view type;
            std::string_view style;
            for (const XmlAttribute& a : attributes) {
                if (a.name == "r") {
                    reference = a.value;
                } else if (a.name == "t") {
                    type = a.value;
                } else if (a.name == "s") {
                    style = a.value;
                }
            }
            if (reference.empty()) {
                ++column_;
            } else if (const auto place = cellReference(reference)) {
                column_ = place->first;
            } else {
                refusal = kBroken;
                return;
            }
            if (column_ >= kMaxColumns) {
                refusal = kBroken;
                return;
            }
            if (type_ != type) {
                type_ = type;
            }
            style_ = toInt(style);
            value_.clear();
            inCell_ = true;
        } else if (inCell_ && name == "v") {
            inValue_ = true;
        } else if (inCell_ && name == "is") {
            inInline_ = true;
        }
    }

    void end(std::string_view name) override {
        if (inInline_) {
            if (name != "is") {
                item_.end(name);
                return;
            }
            inInline_ = false;
            auto text = item_.take();
            if (!text) {
                refusal = kTooLarge;
                return;
            }
            inlineText_ = std::move(*text);
            hasInline_ = true;
        } else if (name == "v") {
            inValue_ = false;
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            if (hasInline_) {
                store(inlineText_);
            } else if (type_ == "s") {
                // A shared string goes into the table once, whatever the cells that show it.
                const int index = toInt(value_);
                if (index >= 0 && static_cast<std::size_t>(index) < sharedStrings_.size()) {
                    if (sharedKept_.empty()) {
                        sharedKept_.resize(sharedStrings_.size());
                    }
                    store(sharedStrings_[static_cast<std::size_t>(index)],
                          &sharedKept_[static_cast<std::size_t>(index)]);
                }
            } else {
                store(cellText_(type_, value_, style_, scratch_));
            }
            hasInline_ = false;
        }
    }

    void text(std::string_view text) override {
        if (inInline_) {
            if (!item_.text(text)) {
                refusal = kTooLarge;
            }
        } else if (inValue_) {
            value_.append(text);
            if (value_.size() > 4 * static_cast<std::size_t>(kMaxCellChars)) {
                refusal = kTooLarge;
            }
        }
    }

  private:
    // `kept`, when given, is where the table keeps this text; its end is 0 until it does.
    void store(QStringView text, Table::Text* kept = nullptr) {
        if (text.isEmpty()) {
            return;
        }
        chars_ += static_cast<std::size_t>(text.size());
        if (text.size() > kMaxCellChars || chars_ > kMaxSheetChars) {
            refusal = kTooLarge;
            return;
        }
        const auto row = static_cast<std::size_t>(row_);
        const qsizetype width = placed_.empty() ? currentWidth(row) : placedWidth(row);
        if (width > column_) {
            // A place already filled: the later cell stands.
            placeOutOfOrder(text.toString());
            return;
        }
        gaps_ += static_cast<std::size_t>(column_ - width);
        if (gaps_ > kMaxGapCells + kGapCellsPerCell * cells_) {
            refusal = kTooLarge;
            return;
        }
        ++cells_;
        if (!placed_.empty() || (!table_.empty() && row + 1 < table_.size())) {
            placeOutOfOrder(text.toString());
            return;
        }
        while (table_.size() <= row) {
            table_.appendRow();
        }
        for (qsizetype gap = width; gap < column_; ++gap) {
            table_.appendCell(Table::Text{});
        }
        if (kept) {
            if (kept->end == 0) {
                *kept = table_.keep(text);
            }
            table_.appendCell(*kept);
        } else {
            table_.appendCell(text);
        }
    }

  public:
    // The table once the sheet is read: cells that came out of order (which no producer
    // writes, but a file may) are put in their places.
    Table finish() {
        if (placed_.empty()) {
            table_.squeeze();
            return std::move(table_);
        }
        std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
            return std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        Table merged;
        const std::size_t rows = std::max(table_.size(), placed_.back().row + 1);
        std::size_t next = 0;
        for (std::size_t row = 0; row < rows; ++row) {
            merged.appendRow();
            const qsizetype width = currentWidth(row);
            for (qsizetype column = 0;; ++column) {
                const bool placedHere = next < placed_.size() && placed_[next].row == row;
                if (!placedHere && column >= width) {
                    break;
                }
                if (placedHere && placed_[next].column == column) {
                    while (next + 1 < placed_.size() && placed_[next + 1].row == row &&
                           placed_[next + 1].column == column) {
                        ++next;
                    }
                    merged.appendCell(placed_[next++].text);
                } else {
                    merged.appendCell(row < table_.size() ? table_[row][column] : QStringView());
                }
            }
        }
        return merged;
    }

  private:
    struct Placed {
        std::size_t row;
        qsizetype column;
        QString text;
    };

    qsizetype currentWidth(std::size_t row) const {
        return row < table_.size() ? table_[row].size() : 0;
    }
    // The row's width counting the cells placed out of order.
    qsizetype placedWidth(std::size_t row) const {
        const auto placed = placedWidths_.find(row);
        return std::max(currentWidth(row), placed == placedWidths_.end() ? 0 : placed->second);
    }
    void placeOutOfOrder(QString text) {
        if (placed_.empty()) {
            placedWidths_.clear();
        }
        qsizetype& width = placedWidths_[static_cast<std::size_t>(row_)];
        width = std::max<qsizetype>(width, column_ + 1);
        placed_.push_back({static_cast<std::size_t>(row_), column_, std::move(text)});
    }

    std::vector<Placed> placed_;
    std::unordered_map<std::size_t, qsizetype> placedWidths_;
    Table table_;
    const std::vector<QString>& sharedStrings_;
    std::vector<Table::Text> sharedKept_;
    Text cellText_;
    int row_ = -1;
    int column_ = -1;
    std::string type_;
    int style_ = -1;
    std::string value_;
    bool inCell_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    bool hasInline_ = false;
    StringItem item_;
    QString inlineText_;
    QString scratch_; // the text of a cell made here, its room used again
    std::size_t chars_ = 0;
    std::size_t gaps_ = 0;
    std::size_t cells_ = 0;
};

} // namespace

std::optional<Table> XlsxReader::readSheet(int index) {
    if (!isOpen() || index < 0 || static_cast<std::size_t>(index) >= sheets_.size()) {
        return std::nullopt;
    }
    SheetEvents events(sharedStrings_,
                       [this](std::string_view type, std::string_view value, int style,
                              QString& scratch) { return cellText(type, value, style, scratch); });
    XmlScanner parser(events);
    bool parsed = true;
    const PartRead read = streamPart(sheets_[static_cast<std::size_t>(index)].part, kMaxSheetBytes,
                                     [&](std::string_view chunk) {
                                         parsed = parser.feed(chunk, false);
                                         return parsed;
                                     });
    if (read == PartRead::Read && parsed && parser.feed({}, true)) {
        return events.finish();
    }
    if (!events.refusal.isEmpty()) {
        error_ = events.refusal;
    } else if (error_.isEmpty()) {
        error_ = kBroken;
    }
    return std::nullopt;
}

} // namespace office
