#pragma once
// The frame log while the check-in wall is shown (帧日志=真): the wall is drawn anew every
// frame period of the scroll, and the time each drawing ends is appended to 帧日志.txt about
// once a second. The gaps between those times are the stage's frame period while phones check
// in; on an idle wall they are the timer's own period.
#include "platform/append_file.h"

#include <QObject>
#include <QTimer>
#include <vector>

class QWidget;

namespace stage {

class WallFrames : public QObject {
    Q_OBJECT
  public:
    WallFrames(QWidget& wall, int periodMs, platform::AppendFile log);
    ~WallFrames() override;

  private:
    void frame();
    void flush();

    QWidget& wall_;
    QTimer timer_;
    platform::AppendFile log_;
    std::vector<long long> pendingUs_;
};

} // namespace stage
