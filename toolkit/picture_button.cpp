/*
 * Draws a clickable button from a pixmap, or from the style's plain bevel while the pixmap is
 * null. Both setters replace the picture and ask for a repaint; paintEvent then picks the face and
 * shows the pressed state.
 */
#include "picture_button.h"

#include "picture_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace toolkit {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

bool PictureButton::setPictureData(const QByteArray& bytes) {
    picture_ = pictureFromBytes(bytes);
    update();
    return !picture_.isNull();
}

void PictureButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureButton::roundCorners() {
    // The mask is taken from the size at this moment, so call this again after a resize; 100 × 40
    // gives a region to (101, 41) with corner radius 11.
    setMask(roundedRegion(width() + 1, height() + 1, 22));
}

QSize PictureButton::sizeHint() const {
    return picture_.isNull() ? QSize(199, 70) : picture_.size();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        QStyleOptionButton option;
        option.initFrom(this);
        // initFrom knows nothing of the button's pressed state, so it is added here.
        if (isDown()) {
            option.state |= QStyle::State_Sunken;
        }
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
    if (isDown()) {
        painter.fillRect(rect(), QColor(0, 0, 0, 60));
    }
}

QRegion roundedRegion(int right, int bottom, int ellipse) {
    if (right <= 0 || bottom <= 0) {
        return QRegion();
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, right, bottom), ellipse / 2.0, ellipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace toolkit
