#pragma once
// The stored colours, fonts and alignments as Qt draws them, and back.
#include "settings/stored_values.h"

#include <QColor>
#include <QFont>

namespace toolkit {

QColor qtColour(settings::Rgb colour);
settings::Rgb storedColour(const QColor& colour);

Qt::Alignment qtAlignment(settings::Alignment alignment);

// A stored size the font system cannot draw keeps the font's present size; a huge one draws
// at the largest.
void applyStoredSize(QFont& font, int pointSize);
// A font and its colour as they are stored: the family's name, the whole points.
settings::StoredFont storedFont(const QFont& font, const QColor& colour);

} // namespace toolkit
