// The floor of the stage's rolling: a plain Qt window with the stage's background picture
// stretched over the screen and one label whose text is replaced every 30 ms by ten entries of
// the list in five columns, in the winners' built-in font. bench/rolling_cpu.sh measures it
// beside the stage.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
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
    label.setFont(font);
    label.setStyleSheet(QStringLiteral("color: rgb(255, 215, 0)"));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setGeometry(0, window.height() / 2, window.width(), window.height() / 3);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QString text;
        for (int i = 1; i <= 10; ++i) {
            text += entries[QRandomGenerator::global()->bounded(int(entries.size()))];
            text += i % 5 == 0 ? QStringLiteral("\n") : QStringLiteral("    ");
        }
        label.setText(text);
    });
    window.show();
    if (qEnvironmentVariableIsEmpty("FLOOR_IDLE")) {
        timer.start(30);
    }
    return QApplication::exec();
}
