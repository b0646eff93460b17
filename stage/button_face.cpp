#include "button_face.h"

#include "toolkit/stage_font.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace stage {

QImage buttonFace(const QString& word) {
    const QSize size(199, 70);
    QImage image(size, QImage::Format_RGB32);
    // JPEG has no transparency: the corners outside the rounded rim take the rim's dark red,
    // and the button's rounded visible region cuts them off on the stage.
    image.fill(QColor(110, 8, 8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF outer(1.5, 1.5, size.width() - 3, size.height() - 3);
    QLinearGradient rim(outer.topLeft(), outer.bottomLeft());
    rim.setColorAt(0, QColor(255, 236, 150));
    rim.setColorAt(0.5, QColor(222, 170, 40));
    rim.setColorAt(1, QColor(150, 100, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawRoundedRect(outer, 12, 12);

    const QRectF inner = outer.adjusted(4, 4, -4, -4);
    QLinearGradient body(inner.topLeft(), inner.bottomLeft());
    body.setColorAt(0, QColor(240, 70, 50));
    body.setColorAt(0.45, QColor(200, 24, 20));
    body.setColorAt(1, QColor(130, 8, 8));
    painter.setBrush(body);
    painter.drawRoundedRect(inner, 9, 9);

    // A soft gloss over the upper half.
    QLinearGradient gloss(inner.topLeft(), QPointF(inner.left(), inner.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(gloss);
    painter.drawRoundedRect(inner.adjusted(3, 2, -3, -inner.height() / 2), 7, 7);

    const bool latin = word.front().unicode() < 0x80;
    QFont font = toolkit::stageFont(latin ? 22 : 26, true);
    font.setPixelSize(latin ? 30 : 36);
    const int spacing = latin ? 3 : 10;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    painter.setFont(font);
    // The spacing also follows the last letter: shift back by half of it to stay centred.
    const QRectF text = inner.translated(spacing / 2.0, 0);
    painter.setPen(QColor(90, 0, 0, 200));
    painter.drawText(text.translated(2, 2), Qt::AlignCenter, word);
    painter.setPen(QColor(255, 226, 110));
    painter.drawText(text, Qt::AlignCenter, word);
    painter.end();
    return image;
}

} // namespace stage
