#pragma once
// Buttons whose size is fixed in pixels while their font is in points: on a screen of more
// dots per inch the caption outgrows the button and is cut.
#include <QStringList>

class QPushButton;

namespace toolkit {

// Gives the button the largest font, up to its own, in which each of its captions fits inside
// the button's frame.
void fitCaptions(QPushButton& button, const QStringList& captions);

} // namespace toolkit
