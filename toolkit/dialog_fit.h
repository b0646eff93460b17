#pragma once
// Qt's own dialogs open at a size made for a small desktop (the file dialog at 600 × 418, its
// columns cut); on the stage's screen they take a share of that screen instead.
class QDialog;
class QFileDialog;

namespace toolkit {

// About two thirds of the screen the dialog opens on (its parent's, else the primary one),
// never less than the dialog asks for, never more than the screen, centred there.
void fitToScreen(QDialog& dialog);

// fitToScreen, and the detail view's columns: the name takes the width the others leave.
void fitFileDialog(QFileDialog& dialog);

} // namespace toolkit
