/*
 * Sizes a dialog from its screen's available area and centres it there; file dialogs then get
 * their column widths shared out.
 */
#include "dialog_fit.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace toolkit {
namespace {

constexpr double kScreenShare = 2.0 / 3.0;

QScreen* screenOf(const QDialog& dialog) {
    if (const QWidget* parent = dialog.parentWidget(); parent && parent->screen()) {
        return parent->screen();
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

void fitToScreen(QDialog& dialog) {
    const QScreen* screen = screenOf(dialog);
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // The bound comes last, so the screen wins over the size hint: an area of 1000 × 800 gives 666
    // × 533, and a hint of 700 × 400 makes that 700 × 533.
    const QSize wanted = QSize(int(area.width() * kScreenShare), int(area.height() * kScreenShare))
                             .expandedTo(dialog.sizeHint())
                             .boundedTo(area.size());
    dialog.resize(wanted);
    QRect placed(QPoint(), wanted);
    placed.moveCenter(area.center());
    dialog.move(placed.topLeft());
}

void fitFileDialog(QFileDialog& dialog) {
    fitToScreen(dialog);
    // Found by object name; without such a view only the size changes.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all columns, which would overwrite it.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

} // namespace toolkit
