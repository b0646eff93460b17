/*
 * Decodes image bytes into a pixmap and paints it over the whole widget. loadFromData replaces the
 * held picture even when decoding fails, so a null pixmap is the one mark of an empty box.
 */
#include "picture_box.h"

#include <QPainter>

namespace toolkit {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

QPixmap pictureFromBytes(const QByteArray& bytes) {
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        return QPixmap();
    }
    return picture;
}

bool PictureBox::loadFromData(const QByteArray& bytes) {
    picture_ = pictureFromBytes(bytes);
    update();
    return !picture_.isNull();
}

void PictureBox::clear() {
    picture_ = QPixmap();
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}

} // namespace toolkit
