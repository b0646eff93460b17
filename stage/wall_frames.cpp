#include "wall_frames.h"

#include "event/stage_files.h"
#include "stage/frame_clock.h"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace stage {
namespace {

// Seldom enough that the writes cost the frames nothing, often enough for a bench to read
// the times while the load runs.
constexpr long long kFlushUs = 1'000'000;

} // namespace

WallFrames::WallFrames(QWidget& wall, int periodMs, platform::AppendFile log)
    : QObject(&wall), wall_(wall), log_(std::move(log)) {
    timer_.setTimerType(Qt::PreciseTimer);
    // A period of 0 scrolls without a pause; here it would only keep the processor busy.
    timer_.setInterval(std::max(periodMs, 1));
    connect(&timer_, &QTimer::timeout, this, &WallFrames::frame);
    timer_.start();
}

WallFrames::~WallFrames() {
    flush();
}

void WallFrames::frame() {
    wall_.repaint();
    pendingUs_.push_back(frameClockNs() / 1000);
    if (pendingUs_.back() - pendingUs_.front() >= kFlushUs) {
        flush();
    }
}

void WallFrames::flush() {
    if (!pendingUs_.empty()) {
        event::appendFrameLog(log_, pendingUs_);
        pendingUs_.clear();
    }
}

} // namespace stage
