/*
 * Shapes text once into a cached QTextLayout and paints it from there, first as an offset shadow
 * if asked, then in the text colour. Text, font, alignment and width all decide where the lines
 * stand, so a change to one of them goes through layOut, which runs shape and then asks for a
 * repaint; colour and shadow need the repaint alone. shape keeps layout_, lineIndents_ and the
 * text rectangles in step, and drawLines relies on that.
 */
#include "transparent_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// The shadow's offset below and right of the glyphs.
int shadowOffset(const QFont& font) {
    // A font 56 pixels high gives 2; one of 20 would give 0 and is raised to 1.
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
    // Pairs go first; with the lone CR replaced before them, each CR LF would end up as two
    // breaks.
    shown_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    layOut(false);
}

void TransparentLabel::setTextColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void TransparentLabel::setAlignment(Qt::Alignment horizontal) {
    // shape compares this with single flags, so vertical bits must not stay in.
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

void TransparentLabel::shape() {
    lineIndents_.clear();
    layout_.clearLayout();
    if (shown_.isEmpty()) {
        layout_.setText(QString());
        textRect_ = QRect();
        textBounds_ = QRectF();
        return;
    }
    // As drawText has it: a line break separates lines, and tabs stop every eight x's where
    // the text starts at the left and are spaces elsewhere.
    const bool expandTabs = alignment_ == Qt::AlignLeft;
    QString text = shown_;
    for (QChar& c : text) {
        if (c == QLatin1Char('\n')) {
            // QTextLayout breaks at the Unicode line separator, not at LF.
            c = QChar::LineSeparator;
        } else if (c == QLatin1Char('\t') && !expandTabs) {
            c = QLatin1Char(' ');
        }
    }
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    if (expandTabs) {
        option.setTabStopDistance(qRound(QFontMetricsF(shownFont_).horizontalAdvance(u'x') * 8));
    }
    layout_.setText(text);
    layout_.setFont(shownFont_);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);

    // Lines start on whole pixels, one below the other with the font's leading between them.
    const qreal leading = QFontMetricsF(shownFont_).leading();
    qreal height = -leading;
    qreal width = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // So wide that no line wraps; the real alignment is worked out below against the label's
        // width.
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout_.endLayout();

    const qreal labelWidth = rect().width();
    // In a label 200 wide, a line of 80 starts at 120 when right-aligned and at 60 when centred; a
    // centred line of 240 starts at -20.
    const auto indent = [this, labelWidth](qreal extent) {
        if (alignment_ == Qt::AlignRight) {
            return labelWidth - extent;
        }
        return alignment_ == Qt::AlignHCenter ? (labelWidth - extent) / 2 : qreal(0);
    };
    for (int i = 0; i < layout_.lineCount(); ++i) {
        lineIndents_.append(indent(layout_.lineAt(i).horizontalAdvance()));
    }
    textBounds_ = QRectF(indent(width), 0, width, height);
    textRect_ = textBounds_.toAlignedRect();
}

void TransparentLabel::drawLines(QPainter& painter, QPoint origin) const {
    // The area moves with the origin, so the shadow is cut at the same points of the glyphs as the
    // text.
    const QRect area = rect().translated(origin);
    // Ink beyond the label's rectangle is cut at its edges, as drawText cuts it.
    const bool cut = !QRectF(area).contains(textBounds_.translated(origin));
    if (cut) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }
    for (int i = 0; i < layout_.lineCount(); ++i) {
        layout_.lineAt(i).draw(&painter, QPointF(origin.x() + lineIndents_[i], origin.y()));
    }
    if (cut) {
        painter.restore();
    }
}

void TransparentLabel::layOut(bool repaintAll) {
    // Kept before shape overwrites it: a shorter text must also wipe the glyphs of the longer one.
    const QRect before = textRect_;
    shape();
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
    if (shadowed_) {
        const int offset = shadowOffset(shownFont_);
        painter.setPen(QColor(0, 0, 0, 150));
        drawLines(painter, QPoint(offset, offset));
    }
    painter.setPen(colour_);
    drawLines(painter, QPoint(0, 0));
}

} // namespace toolkit
