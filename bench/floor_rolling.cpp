// The floor of the stage's rolling: a plain Qt window with the stage's background picture
// stretched over the screen and one label whose text is replaced every 30 ms by ten entries of
// the list, in the winners' built-in font at the size the stage shows them and in as many of
// the level's five columns as fit. bench/rolling_cpu.sh measures it beside the stage.
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

class Backdrop : public QWidget {
  public:
    explicit Backdrop(const QString& picture) : picture_(picture) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (scaled_.size() != size()) {
            scaled_ = picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawPixmap(0, 0, scaled_);
    }

  private:
    QPixmap picture_;
    QPixmap scaled_;
};

// As the stage sizes a press: never below a readable line, a 24th of the screen's height (and a
// pixel), nor below the operator's own size.
QFont readableFont(QFont font, int screenHeight, int dpi) {
    const int ownPixels = QFontInfo(font).pixelSize();
    QFont measured = font;
    measured.setPixelSize(ownPixels);
    const double line = screenHeight / 24.0 + 1;
    const double readable = std::ceil(ownPixels * line / QFontMetricsF(measured).lineSpacing());
    if (readable > ownPixels) {
        font.setPointSizeF(readable * 72.0 / dpi);
    }
    return font;
}

// As many of the level's five columns as the widest entries fill without passing the stage's
// side margins (a 64th of the width each).
int columnsThatFit(const QStringList& entries, const QFont& font, int screenWidth) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& entry : entries) {
        widest = std::max(widest, metrics.horizontalAdvance(entry));
    }
    const double gap = metrics.horizontalAdvance(QStringLiteral("    "));
    const double room = screenWidth - 2 * (screenWidth / 64);
    return std::clamp(int((room + gap) / (widest + gap)), 1, 5);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_rolling BACKGROUND LIST\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        return 1;
    }
    const QStringList entries =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (entries.isEmpty()) {
        return 1;
    }
    Backdrop window(QString::fromLocal8Bit(argv[1]));
    window.setWindowTitle(QStringLiteral("FloorRolling"));
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    QLabel label(&window);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(28);
    font.setBold(true);
    font = readableFont(font, window.height(), window.logicalDpiY());
    label.setFont(font);
    const int columns = columnsThatFit(entries, font, window.width());
    label.setStyleSheet(QStringLiteral("color: rgb(255, 215, 0)"));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setGeometry(0, window.height() / 2, window.width(), window.height() / 3);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QString text;
        for (int i = 1; i <= 10; ++i) {
            text += entries[QRandomGenerator::global()->bounded(int(entries.size()))];
            text += i % columns == 0 ? QStringLiteral("\n") : QStringLiteral("    ");
        }
        label.setText(text);
    });
    window.show();
    if (qEnvironmentVariableIsEmpty("FLOOR_IDLE")) {
        timer.start(30);
    }
    return QApplication::exec();
}
