#pragma once
// The clock of the stage's frames: monotonic, in nanoseconds. The scroll's and the check-in
// wall's frame logs both take their times from it, so that a bench can set them side by side.
#include <QDeadlineTimer>

namespace stage {

inline qint64 frameClockNs() {
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

} // namespace stage
