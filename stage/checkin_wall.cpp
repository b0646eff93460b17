#include "checkin_wall.h"

#include "checkin/qr_code.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace stage {
namespace {

constexpr int kQuietModules = 4; // the blank border a reader needs around the code
const QColor kWallColour(0x8b, 0x00, 0x12);
const QColor kTextColour(0xff, 0xf3, 0xd6);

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
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kTextColour);
    label->setPalette(palette);
    return label;
}

QPixmap codePicture(const QString& url, int side) {
    const auto code = checkin::qrCodeFor(url.toStdString());
    if (!code) {
        return {};
    }
    const int modules = code->size + 2 * kQuietModules;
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

} // namespace

CheckInWall::CheckInWall(QWidget* stage) : QWidget(stage) {
    setObjectName(QStringLiteral("签到墙"));
    title_ = plainLabel(this, "签到标题", 36, true);
    title_->setText(QStringLiteral("扫码签到"));
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("签到二维码"));
    code_->setAlignment(Qt::AlignCenter);
    address_ = plainLabel(this, "签到地址", 16, false);
    count_ = plainLabel(this, "签到人数", 30, true);
    latestCaption_ = plainLabel(this, "最新签到标题", 18, true);
    latestCaption_->setText(QStringLiteral("最新签到"));
    latest_ = plainLabel(this, "最新签到", 20, false);
    latest_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stage->installEventFilter(this);
    setGeometry(stage->rect());
    layOut();
}

void CheckInWall::setAddress(const QString& url, const QString& warning) {
    url_ = url;
    address_->setText(url.isEmpty() ? warning : url);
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
    QPainter(this).fillRect(rect(), kWallColour);
}

// The code on the left half, as large as the height allows; the count and names on the right.
void CheckInWall::layOut() {
    const int w = width();
    const int h = height();
    const int margin = h / 30;
    title_->setGeometry(0, margin, w, h / 9);
    const int top = margin + h / 9;
    const int side = std::min(w / 2 - 2 * margin, h - top - h / 8 - margin);
    code_->setPixmap(url_.isEmpty() ? QPixmap() : codePicture(url_, side));
    code_->setGeometry(margin, top, w / 2 - margin, side);
    address_->setGeometry(margin, top + side + margin / 2, w / 2 - margin, h / 10);
    count_->setGeometry(w / 2, top, w / 2 - margin, h / 8);
    latestCaption_->setGeometry(w / 2, top + h / 8, w / 2 - margin, h / 14);
    latest_->setGeometry(w / 2, top + h / 8 + h / 14, w / 2 - margin, h - top - h / 8 - h / 14);
}

} // namespace stage
