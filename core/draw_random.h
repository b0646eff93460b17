#pragma once
// The draw's own random generator: a linear congruential step with a tempering shift.
#include <cstdint>

namespace core {

// The millisecond counter the generator is seeded from; the system's in the program, a fixed
// or stepping one in tests and in replays.
class MillisecondClock {
  public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t now() const = 0;
};

// The system's counter (milliseconds since boot, wrapping at 32 bits).
const MillisecondClock& systemClock();

// The state becomes the clock's counter, read as a signed 32-bit integer.
void seedFromClock(std::int32_t& rngState, const MillisecondClock& clock = systemClock());

// Advances the state one step and returns a value in low..high.
int randomBetween(std::int32_t& rngState, int low, int high);

} // namespace core
