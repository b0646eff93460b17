/*
 * Translates colours, alignments and font data between the settings types and Qt's. Only red,
 * green and blue are stored, so transparency is lost on the way out and a colour read back is
 * opaque.
 */
#include "stored_look.h"

#include "gbk_text.h"
#include "point_size.h"

#include <algorithm>

namespace toolkit {

QColor qtColour(settings::Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

settings::Rgb storedColour(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

Qt::Alignment qtAlignment(settings::Alignment alignment) {
    switch (alignment) {
    case settings::Alignment::Left:
        return Qt::AlignLeft;
    case settings::Alignment::Right:
        return Qt::AlignRight;
    case settings::Alignment::Centre:
        break;
    }
    return Qt::AlignHCenter;
}

void applyStoredSize(QFont& font, int pointSize) {
    // A size of 0 leaves the font alone; 5000 becomes 1000.
    if (pointSize >= kSmallestPointSize) {
        font.setPointSize(std::min(pointSize, kLargestPointSize));
    }
}

settings::StoredFont storedFont(const QFont& font, const QColor& colour) {
    return {toGbk(font.family()), font.pointSize(), storedColour(colour)};
}

} // namespace toolkit
