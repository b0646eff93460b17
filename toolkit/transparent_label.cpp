#include "transparent_label.h"

#include <QPainter>

namespace toolkit {

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TransparentLabel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    shown_ = text;
    shown_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    update();
}

void TransparentLabel::setTextColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void TransparentLabel::setAlignment(Qt::Alignment horizontal) {
    alignment_ = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

void TransparentLabel::setShadowed(bool shadowed) {
    shadowed_ = shadowed;
    update();
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    if (shown_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    const int flags = int(alignment_ | Qt::AlignTop) | Qt::TextExpandTabs;
    if (shadowed_) {
        const int offset = std::max(1, QFontMetrics(font()).height() / 28);
        painter.setPen(QColor(0, 0, 0, 150));
        painter.drawText(rect().translated(offset, offset), flags, shown_);
    }
    painter.setPen(colour_);
    painter.drawText(rect(), flags, shown_);
}

} // namespace toolkit
