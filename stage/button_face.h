#pragma once
// The faces of the Start and Stop buttons: a festive red button with a gold rim and the word
// in gold. The stage draws its built-in faces with it, and the asset tool writes the button
// pictures of the run directory with it.
#include <QImage>
#include <QString>

namespace stage {

// 199 × 70 pixels, the buttons' design size.
QImage buttonFace(const QString& word);

} // namespace stage
