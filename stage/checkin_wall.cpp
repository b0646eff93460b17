/*
 * Covers the whole of the widget it is given with a child widget of labels: title, QR code,
 * address, count and newest names. The setters change texts and looks, while layOut derives sizes
 * and positions from the wall's own width and height. It runs at construction, after a new address
 * and, through an event filter on the parent, after each resize. The QR picture depends on both
 * url_ and the room left, so layOut makes it anew each time.
 */
#include "checkin_wall.h"

#include "stage/qr_picture.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace stage {
namespace {

constexpr int kTitlePoints = 36;
constexpr int kAddressPoints = 16;
constexpr int kSmallestAddressPoints = 6;

QLabel* plainLabel(QWidget* parent, const char* objectName, int pointSize, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The address is typed by whoever cannot scan the code: on a narrow stage its font gets smaller
// until no piece of it between two places a line may break (a space, after a slash) is wider
// than its room, so that none is cut at the edges.
void fitAddress(QLabel* label) {
    // The lookbehind splits after a slash without consuming it, so the slash counts in its piece's
    // width: "host/a b" gives "host/", "a" and "b".
    static const QRegularExpression breaks(QStringLiteral("(?<=/)|\\s"));
    const QStringList pieces = label->text().split(breaks, Qt::SkipEmptyParts);
    QFont font = label->font();
    // Starts from the largest size at each call, so a stage that widens gets the big font back. If
    // nothing fits, the font stays at the smallest size, the last one set.
    for (int points = kAddressPoints; points >= kSmallestAddressPoints; --points) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        if (std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) {
                return metrics.horizontalAdvance(piece) <= label->width();
            })) {
            break;
        }
    }
    label->setFont(font);
}

} // namespace

CheckInWall::CheckInWall(QWidget* stage) : QWidget(stage) {
    setObjectName(QStringLiteral("签到墙"));
    title_ = plainLabel(this, "签到标题", kTitlePoints, true);
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("签到二维码"));
    code_->setAlignment(Qt::AlignCenter);
    address_ = plainLabel(this, "签到地址", kAddressPoints, false);
    count_ = plainLabel(this, "签到人数", 30, true);
    latestCaption_ = plainLabel(this, "最新签到标题", 18, true);
    latestCaption_->setText(QStringLiteral("最新签到"));
    latest_ = plainLabel(this, "最新签到", 20, false);
    latest_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Qt tells a child nothing of its parent's resize, so the wall watches the stage's events
    // itself.
    stage->installEventFilter(this);
    setGeometry(stage->rect());
    layOut();
}

void CheckInWall::setLook(WallLook look) {
    look_ = std::move(look);
    QFont titleFont = look_.titleFont;
    titleFont.setPointSize(kTitlePoints);
    title_->setFont(titleFont);
    title_->setText(look_.title.isEmpty() ? QStringLiteral("扫码签到") : look_.title);
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, look_.textColour);
        label->setPalette(palette);
    }
    update();
}

void CheckInWall::setAddress(const QString& url, const QString& warning) {
    url_ = url;
    address_->setText(url.isEmpty() ? warning : QStringLiteral("扫码签到\n") + url);
    layOut();
}

void CheckInWall::setStatus(const checkin::WallStatus& status) {
    count_->setText(QStringLiteral("已签到 %1 / %2").arg(status.checkedIn).arg(status.total));
    QStringList names;
    for (const std::string& name : status.latest) {
        names << QString::fromStdString(name);
    }
    latest_->setText(names.join(QLatin1Char('\n')));
}

bool CheckInWall::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layOut();
    }
    return QWidget::eventFilter(watched, event);
}

void CheckInWall::paintEvent(QPaintEvent*) {
    // Before setLook the callback is empty, and calling an empty std::function would throw.
    if (look_.paintBackground) {
        QPainter painter(this);
        look_.paintBackground(painter, size());
    }
}

// The code on the left half, as large as the height allows; the count and names on the right.
void CheckInWall::layOut() {
    const int w = width();
    const int h = height();
    const int margin = h / 30;
    title_->setGeometry(0, margin, w, h / 9);
    const int top = margin + h / 9;
    // The square takes the smaller of the room in the half and the room in the height: at 1920 by
    // 1080, margin is 36 and top 156, so side is min(888, 753) = 753.
    const int side = std::min(w / 2 - 2 * margin, h - top - h / 8 - margin);
    code_->setPixmap(url_.isEmpty() ? QPixmap() : qrPicture(url_, side));
    code_->setGeometry(margin, top, w / 2 - margin, side);
    address_->setGeometry(margin, top + side + margin / 2, w / 2 - margin, h / 10);
    // Measures against the label's width, so it must follow the address label's setGeometry.
    fitAddress(address_);
    count_->setGeometry(w / 2, top, w / 2 - margin, h / 8);
    latestCaption_->setGeometry(w / 2, top + h / 8, w / 2 - margin, h / 14);
    latest_->setGeometry(w / 2, top + h / 8 + h / 14, w / 2 - margin, h - top - h / 8 - h / 14);
}

} // namespace stage
