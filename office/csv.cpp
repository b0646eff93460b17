#include "csv.h"
#include "core/candidate_pool.h"
#include "platform/files.h"
#include "platform/gbk.h"

#include <QFile>
#include <QStringDecoder>

namespace office {
namespace {

// Where the first line ends: rows end at CR, LF or CR LF.
qsizetype lineEnd(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
            return i;
        }
    }
    return -1;
}

// An Excel "sep=;" first line, with the character it names.
std::optional<QChar> separatorLine(QStringView text) {
    const qsizetype end = lineEnd(text);
    const QStringView line = text.left(end < 0 ? text.size() : end).trimmed();
    if (line.size() == 5 && line.startsWith(QLatin1String("sep="), Qt::CaseInsensitive)) {
        return line[4];
    }
    return std::nullopt;
}

QString csvField(const QVariant& cell) {
    const bool isText = cell.typeId() == QMetaType::QString;
    QString field = cell.toString();
    if (isText && !field.isEmpty() && QStringLiteral("=+-@").contains(field.front())) {
        field.prepend(QLatin1Char('\''));
    }
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QString csvLine(const QVariantList& cells) {
    QStringList fields;
    for (const QVariant& cell : cells) {
        fields << csvField(cell);
    }
    return fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

} // namespace

QByteArray csvBytes(const Sheet& sheet) {
    QString text = csvLine(QVariantList(sheet.header.begin(), sheet.header.end()));
    // A title row that reads as Excel's "sep=" line would be taken for it, and lost, when the
    // file is read again. Its first cell then went out bare, as it is, and a line that starts
    // with a quote is never a separator line.
    if (separatorLine(text)) {
        const QString& first = sheet.header.front();
        text = QLatin1Char('"') + first + QLatin1Char('"') + text.mid(first.size());
    }
    for (const QVariantList& row : sheet.rows) {
        text += csvLine(row);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool writeCsv(const QString& path, const Sheet& sheet) {
    const QByteArray bytes = csvBytes(sheet);
    return platform::writeFile(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::optional<QString> fileText(const QByteArray& bytes) {
    QString text;
    bool hasErrors = false;
    // A mark left at the start once the file's own is taken off is part of the first cell:
    // the decoder would drop it, and a second read would drop the next one.
    const auto decode = [&](QStringConverter::Encoding encoding, QByteArrayView from) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                             QStringConverter::Flag::ConvertInitialBom);
        text = decoder(from);
        hasErrors = decoder.hasError();
    };
    if (bytes.startsWith("\xFF\xFE")) {
        decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    } else {
        const core::ListForm form = core::candidateListForm(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (form.fromUtf8) {
            decode(QStringConverter::Utf8,
                   QByteArrayView(bytes).sliced(static_cast<qsizetype>(form.skip)));
        } else {
            const std::string utf8 = platform::utf8(std::string_view(
                bytes.constData() + form.skip, static_cast<std::size_t>(bytes.size()) - form.skip));
            decode(QStringConverter::Utf8, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
            // The converter marks a sequence GBK does not have with U+FFFD.
            hasErrors = hasErrors || text.contains(QChar::ReplacementCharacter);
        }
    }
    if (hasErrors) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Tab, line ends, and the end-of-file mark that old programs leave.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != 0x1A) || u == 0x7F) {
            return std::nullopt;
        }
        // The UTF-16 decoder passes a lone half of a surrogate pair through.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return std::nullopt;
        }
    }
    return text;
}

QChar guessSeparator(QStringView text) {
    if (const auto named = separatorLine(text)) {
        return *named;
    }
    constexpr int kLines = 20;
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    int lines = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && lines < kLines; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char(',')) {
            ++commas;
        } else if (c == QLatin1Char(';')) {
            ++semicolons;
        } else if (c == QLatin1Char('\t')) {
            ++tabs;
        } else if (c == QLatin1Char('\n')) {
            ++lines;
        }
    }
    if (tabs > commas && tabs >= semicolons) {
        return QLatin1Char('\t');
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

Table readDelimited(QStringView text, QChar separator) {
    if (separatorLine(text)) {
        const qsizetype end = lineEnd(text);
        const bool crLf = end >= 0 && text.mid(end).startsWith(QLatin1String("\r\n"));
        text = end < 0 ? QStringView() : text.mid(end + (crLf ? 2 : 1));
    }
    Table table;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endRow = [&] {
        row << field;
        table.appendRow(row);
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char('=') && !fieldStarted && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('"')) {
            // ="00101": Excel's guard that keeps an id's zeros; the cell is what it quotes.
            quoted = true;
            fieldStarted = true;
            ++i;
        } else if (c == separator) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !row.isEmpty() || quoted) {
        endRow();
    }
    return table;
}

Table readCsv(const QByteArray& bytes) {
    const auto text = fileText(bytes);
    return text ? readDelimited(*text, guessSeparator(*text)) : Table{};
}

} // namespace office
