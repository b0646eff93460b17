#include "transparent_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace toolkit {

namespace {

// The shadow's offset below and right of the glyphs.
int shadowOffset(const QFont& font) {
    return std::max(1, QFontMetrics(font).height() / 28);
}

} // namespace

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent), shownFont_(font()) {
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
    layOut(false);
}

void TransparentLabel::setTextColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void TransparentLabel::setAlignment(Qt::Alignment horizontal) {
    alignment_ = horizontal & Qt::AlignHorizontal_Mask;
    layOut(true);
}

void TransparentLabel::setShadowed(bool shadowed) {
    shadowed_ = shadowed;
    update();
}

void TransparentLabel::setShownFont(const QFont& font) {
    shownFont_ = font;
    layOut(true);
}

void TransparentLabel::showOwnFont() {
    setShownFont(font());
}

int TransparentLabel::drawFlags() const {
    return int(alignment_ | Qt::AlignTop) | Qt::TextExpandTabs;
}

void TransparentLabel::layOut(bool repaintAll) {
    const QRect before = textRect_;
    textRect_ = shown_.isEmpty()
                    ? QRect()
                    : QFontMetrics(shownFont_).boundingRect(rect(), drawFlags(), shown_);
    if (repaintAll) {
        update();
        return;
    }
    // The glyphs may reach a little beyond their advances (bold faces, the shadow).
    const int reach = shadowOffset(shownFont_) + QFontMetrics(shownFont_).height() / 8 + 2;
    const QMargins margins(reach, reach, reach, reach);
    update(before.marginsAdded(margins) | textRect_.marginsAdded(margins));
}

void TransparentLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        shownFont_ = font();
        layOut(true);
    }
    QWidget::changeEvent(event);
}

void TransparentLabel::resizeEvent(QResizeEvent* event) {
    layOut(true);
    QWidget::resizeEvent(event);
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    if (shown_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setFont(shownFont_);
    const int flags = drawFlags();
    if (shadowed_) {
        const int offset = shadowOffset(shownFont_);
        painter.setPen(QColor(0, 0, 0, 150));
        painter.drawText(rect().translated(offset, offset), flags, shown_);
    }
    painter.setPen(colour_);
    painter.drawText(rect(), flags, shown_);
}

} // namespace toolkit
