#include "draw_random.h"

#include "platform/clock.h"

namespace core {
namespace {

class SystemClock : public MillisecondClock {
  public:
    std::uint32_t now() const override { return platform::millisecondCounter(); }
};

} // namespace

const MillisecondClock& systemClock() {
    static const SystemClock clock;
    return clock;
}

void seedFromClock(std::int32_t& rngState, const MillisecondClock& clock) {
    rngState = static_cast<std::int32_t>(clock.now());
}

int randomBetween(std::int32_t& rngState, int low, int high) {
    // The step wraps modulo 2^32: computed unsigned, read back as signed.
    const std::uint32_t next = static_cast<std::uint32_t>(rngState) * 214013u + 2531011u;
    rngState = static_cast<std::int32_t>(next);
    // The arithmetic shift copies the sign bit, which the XOR then cancels: v >= 0.
    const std::int32_t v = rngState ^ (rngState >> 15);
    const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
    if (span <= 0) {
        return low;
    }
    return static_cast<int>(low + v % span);
}

} // namespace core
