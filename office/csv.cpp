#include "csv.h"
#include "core/candidate_pool.h"
#include "platform/gbk.h"

#include <QStringDecoder>

namespace office {
namespace {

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
    for (const QVariantList& row : sheet.rows) {
        text += csvLine(row);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

Table readCsv(const QByteArray& bytes) {
    const std::string gbk = core::candidateListAsGbk(bytes.toStdString());
    // A mark left at the start once the file's own is taken off is part of the first cell:
    // QString::fromUtf8 would drop it and a second read would drop the next one.
    QStringDecoder toText(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = toText(platform::utf8(gbk));

    Table table;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endRow = [&] {
        row << field;
        table.push_back(row);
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
        } else if (c == QLatin1Char(',')) {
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

} // namespace office
