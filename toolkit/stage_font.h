#pragma once
// The stage's built-in typeface: a CJK sans face that scripts/setup installs.
#include <QFont>

namespace toolkit {

QFont stageFont(int pointSize, bool bold = false);

// The settings panel's face: Latin letters and spaces half as wide as Chinese characters, so
// that captions padded with spaces line up with the boxes placed over and beside them.
QFont panelFont(int pointSize);

} // namespace toolkit
