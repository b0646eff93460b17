#pragma once
// Reads the cells of an Excel workbook (.xlsx) as the sheet shows them, with the system's
// minizip and QXmlStreamReader: shared and inline strings, numbers without a trailing .0 or
// exponent (telephone numbers stay whole), booleans, and dates and times in their cell's
// format (the built-in ones, with the Chinese locale's forms, and custom codes).
#include "sheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace office {

class XlsxReader {
  public:
    // The whole file's bytes. A file that is no workbook, is broken or is protected by a
    // password leaves the reader closed, with error() saying so in the operator's words.
    explicit XlsxReader(QByteArray bytes);

    bool isOpen() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    QStringList sheetNames() const;
    // The rows of the sheet at `index` (0 is the first), each as long as its last stored cell;
    // rows the file skips are empty. Nothing when the sheet is broken (error() says so).
    std::optional<Table> readSheet(int index);

  private:
    struct SheetEntry {
        QString name;
        QString part; // the sheet's XML inside the zip
    };

    std::optional<QByteArray> part(const QString& name);
    bool readWorkbook();
    void readSharedStrings();
    void readStyles();
    QString cellText(const QString& type, const QString& value, int style) const;

    QByteArray bytes_;
    QString error_;
    std::vector<SheetEntry> sheets_;
    QStringList sharedStrings_;
    std::vector<int> styleFormats_;     // per cell style: its number format's id
    QHash<int, QString> customFormats_; // id → format code
    bool date1904_ = false;
};

} // namespace office
