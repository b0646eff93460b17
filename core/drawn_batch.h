#pragma once
// What one press drew, in the detail a later check needs to draw it again: the level and its
// per-press count, the seed the batch used, the pool's size before it, and each winner with the
// pool position it was taken from.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Where a final batch's seed came from. The log's readers tell a draw nobody at the laptop could
// steer (the system's random source, or the notary's code) from one replayed with a seed typed
// in by hand.
enum class SeedSource { Random, Hand, Notary };

// The parts of a notarised press's seed: the operator's (the press number and the millisecond of
// Stop), fixed before the notary's code is asked for.
struct NotaryPart {
    std::uint64_t press = 0;
    std::uint32_t stopMillisecond = 0;
    std::string code;
};

struct DrawnWinner {
    std::size_t position = 0; // pool index at the moment of the pick
    std::string entry;        // GBK, never masked
};

struct DrawnBatch {
    std::string level;   // the level box text (GBK)
    std::string perDraw; // the level's per-press count as set (GBK)
    bool allowRepeats = false;
    std::int32_t seed = 0;
    std::size_t poolSize = 0;
    std::vector<DrawnWinner> winners;
    SeedSource seedSource = SeedSource::Random;
    std::optional<NotaryPart> notary;
    std::uint64_t press = 0; // the press's number, as begun at Stop
};

} // namespace core
