// The floor of the stage's start-up: a Qt program that loads the list the floor's way and
// shows one full-screen window. bench/startup_vs_floor.sh runs it beside the stage.
#include "floor_list.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_stage LIST\n");
        return 2;
    }
    const FloorList list = loadFloorList(argv[1]);
    QWidget window;
    window.setWindowTitle(QStringLiteral("FloorStage %1").arg(list.count()));
    window.showFullScreen();
    return QApplication::exec();
}
