/*
 * Reads four system random bytes as the seed; the press number and Stop time play no part.
 */
#include "seed_supply.h"

#include "platform/crypto.h"

#include <cstring>

namespace core {

std::optional<FinalSeed> RandomSeeds::finalSeed(std::uint64_t, std::uint32_t) {
    const std::string bytes = platform::randomBytes(4);
    if (bytes.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), 4);
    // The cast keeps all 32 bits: 0xFFFFFFFF becomes seed -1.
    return FinalSeed{static_cast<std::int32_t>(value), SeedSource::Random, std::nullopt};
}

} // namespace core
