#pragma once
// What one press drew, in the detail a later check needs to draw it again: the level and its
// per-press count, the seed the batch used, the pool's size before it, and each winner with the
// pool position it was taken from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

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
};

} // namespace core
