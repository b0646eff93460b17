#pragma once
// The check-in wall over the whole stage while check-in is open: the event's title over its
// background, a large QR code of the pages' address, the address in text under it, the count
// 已签到 N / M and the latest names. Every text from the list is shown as plain text; the
// names come as the stage would show them (masked when it masks).
#include "checkin/checkin_desk.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>

class QLabel;
class QPainter;

namespace stage {

// What the wall takes from the event's stage, so that it looks like the evening's own.
struct WallLook {
    std::function<void(QPainter&, const QSize&)> paintBackground;
    QString title;
    QFont titleFont;   // its family and style; the wall chooses the size
    QColor textColour; // the title's colour, chosen to read on that background
};

class CheckInWall : public QWidget {
    Q_OBJECT
  public:
    explicit CheckInWall(QWidget* stage);

    // The event's looks; given before the wall is first shown.
    void setLook(WallLook look);

    // `url` empty: the laptop is on no network, and the wall says so instead of a code.
    void setAddress(const QString& url, const QString& warning);
    void setStatus(const checkin::WallStatus& status);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void layOut();

    WallLook look_;
    QLabel* title_;
    QLabel* code_;
    QLabel* address_;
    QLabel* count_;
    QLabel* latestCaption_;
    QLabel* latest_;
    QString url_;
};

} // namespace stage
