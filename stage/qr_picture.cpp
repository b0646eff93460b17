/*
 * Encodes the text, then paints its dark modules as squares on a white picture.
 */
#include "qr_picture.h"

#include "checkin/qr_code.h"

#include <QPainter>
#include <algorithm>

namespace stage {
namespace {

constexpr int kQuietModules = 4; // the blank border a reader needs around the code

} // namespace

QPixmap qrPicture(const QString& text, int side) {
    const auto code = checkin::qrCodeFor(text.toStdString());
    if (!code) {
        return {};
    }
    const int modules = code->size + 2 * kQuietModules;
    // Division rounds down: a code of 21 modules has 29 with its borders, so side 100 gives scale
    // 3 and 87 pixels. The minimum of 1 keeps a smaller side from giving an empty picture.
    const int scale = std::max(1, side / modules);
    QPixmap picture(modules * scale, modules * scale);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->size; ++y) {
        for (int x = 0; x < code->size; ++x) {
            if (code->at(x, y)) {
                painter.fillRect((x + kQuietModules) * scale, (y + kQuietModules) * scale, scale,
                                 scale, Qt::black);
            }
        }
    }
    return picture;
}

} // namespace stage
