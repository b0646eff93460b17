#pragma once
// 窗口_烟花: the fireworks over the stage after a draw. It lies over the whole main window with
// 2 pixels to spare on every side and follows it when it is resized. Wherever the animation
// draws nothing the stage shows through; it takes no mouse clicks and no focus.
//
// It is an overlay inside the main window rather than a window of its own: the see-through
// parts then need no compositing window manager (a bare X server shows a translucent window's
// empty parts black), and it covers the stage on Wayland too, where a program cannot place its
// own windows.
//
// Animation N (1..3) is the built-in fireworks style N, or, when the run directory holds
// wav/0N.gif (or wav/0N.webp), that animated picture, scaled to cover the stage, its own
// transparent pixels letting the stage show through.
#include "fireworks_show.h"

#include <QElapsedTimer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class QMovie;

namespace effects {

class FireworksWindow : public QWidget {
    Q_OBJECT
  public:
    FireworksWindow(QWidget* owner, QString runDirectory);

    // Places the window, chooses the animation, and shows it 15 ms later (the animation gets
    // ready meanwhile). An open show is closed first.
    void openFireworks();
    void closeFireworks();
    // From openFireworks until closeFireworks, shown or not yet.
    bool isOpen() const { return open_; }

    // The animation chosen at the last opening (1..3), and the picture that plays it (empty
    // for the built-in fireworks).
    int animation() const { return animation_; }
    QString pictureFile() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();
    void reveal();
    void nextFrame();
    void stopAnimation();

    QWidget* owner_;
    QString runDirectory_;
    bool open_ = false;
    int animation_ = 0;
    QTimer revealTimer_;
    QTimer frameTimer_;
    QElapsedTimer clock_;
    std::optional<FireworksShow> show_;
    QMovie* movie_ = nullptr;
    QRegion lastDrawn_;
};

} // namespace effects
