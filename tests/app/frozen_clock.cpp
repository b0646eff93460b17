// Every clock of a process stands still: loaded with LD_PRELOAD into the draw command, for the
// check that a final batch's seed does not come from the time. The time types are declared here
// rather than taken from the C library's headers, whose declarations these replace.
#include <cstdint>

namespace {

constexpr long kFrozenSeconds = 1'700'000'000;

struct Stamp {
    long seconds;
    long fraction; // nanoseconds or microseconds, by the caller
};

} // namespace

extern "C" {

int clock_gettime(int, Stamp* stamp) {
    stamp->seconds = kFrozenSeconds;
    stamp->fraction = 0;
    return 0;
}

int gettimeofday(Stamp* stamp, void*) {
    if (stamp != nullptr) {
        stamp->seconds = kFrozenSeconds;
        stamp->fraction = 0;
    }
    return 0;
}

long time(long* seconds) {
    if (seconds != nullptr) {
        *seconds = kFrozenSeconds;
    }
    return kFrozenSeconds;
}

} // extern "C"
