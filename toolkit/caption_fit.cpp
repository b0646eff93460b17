#include "caption_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace toolkit {
namespace {

// Below this a caption is no more readable than a cut one.
constexpr int kSmallestPixels = 7;
// Room left between the caption and the frame on either side.
constexpr int kClearance = 2;

int widest(const QFont& font, const QStringList& captions) {
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& caption : captions) {
        width = std::max(width, metrics.horizontalAdvance(caption));
    }
    return width;
}

} // namespace

void fitCaptions(QPushButton& button, const QStringList& captions) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const int room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width() -
        2 * kClearance;
    QFont font = button.font();
    if (widest(font, captions) <= room) {
        return;
    }
    int pixels = QFontInfo(font).pixelSize();
    do {
        font.setPixelSize(--pixels);
    } while (pixels > kSmallestPixels && widest(font, captions) > room);
    button.setFont(font);
}

} // namespace toolkit
