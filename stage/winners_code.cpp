/*
 * Stacks a QR picture and its caption in one child widget of the stage; the constructor builds
 * both labels and calls layOut, and an event filter on the stage calls it again whenever the stage
 * is resized.
 */
#include "winners_code.h"

#include "stage/qr_picture.h"

#include <QEvent>
#include <QLabel>

namespace stage {

WinnersCode::WinnersCode(QWidget* stage, const QString& url) : QWidget(stage), url_(url) {
    setObjectName(QStringLiteral("中奖名单二维码图"));
    code_ = new QLabel(this);
    code_->setAlignment(Qt::AlignCenter);
    caption_ = new QLabel(QStringLiteral("扫码看中奖名单"), this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAutoFillBackground(true);
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    caption_->setPalette(palette);
    stage->installEventFilter(this);
    layOut();
}

bool WinnersCode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        layOut();
    }
    return QWidget::eventFilter(watched, event);
}

// A quarter of the stage's height: on a projector, a phone reads it from the middle rows.
void WinnersCode::layOut() {
    const int h = parentWidget()->height();
    const int margin = h / 60;
    const QPixmap picture = qrPicture(url_, h / 4);
    code_->setPixmap(picture);
    // The rest is measured from the picture's real width, not the size asked for. At a stage
    // height of 1080 and a picture 270 wide, the caption's font is 27 pixels, its height 40, and
    // the widget 270 by 310.
    const int side = picture.width();
    code_->setGeometry(0, 0, side, side);
    QFont font = caption_->font();
    font.setPixelSize(std::max(12, side / 10));
    caption_->setFont(font);
    const int captionHeight = font.pixelSize() * 3 / 2;
    caption_->setGeometry(0, side, side, captionHeight);
    setGeometry(margin, margin, side, side + captionHeight);
}

} // namespace stage
