#pragma once
// Tables as the office files carry them. A sheet to write has a header row and rows whose
// integer cells become numbers and whose other cells stay text; a table read back is rows of
// text cells, each row as long as the file made it.
#include "table.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace office {

struct Sheet {
    QString name; // the worksheet's tab (.xlsx only)
    QStringList header;
    std::vector<QVariantList> rows;
};

} // namespace office
