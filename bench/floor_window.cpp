// The floor of Qt itself: a bare full-screen window and nothing else. bench/startup_vs_floor.sh
// holds the stage's start-up against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("FloorWindow"));
    window.showFullScreen();
    return QApplication::exec();
}
