#pragma once
// A QR code as a picture for the stage: black modules on white, with the quiet border a
// reader needs, scaled by whole pixels to at most `side`.
#include <QPixmap>
#include <QString>

namespace stage {

// Null when the text cannot be encoded.
QPixmap qrPicture(const QString& text, int side);

} // namespace stage
