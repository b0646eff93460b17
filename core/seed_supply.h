#pragma once
// The seed of each final batch. The scroll frames take theirs from the millisecond counter, but
// a final batch's seed must be one nobody at the laptop can time: the system's random source,
// or, in notary mode, a seed that needs the notary's secret code as well as the operator's Stop.
#include "drawn_batch.h"

#include <cstdint>
#include <optional>

namespace core {

struct FinalSeed {
    std::int32_t value = 0;
    SeedSource source = SeedSource::Random;
    std::optional<NotaryPart> notary;
};

// Asked once the scrolling has stopped and the press is recorded as begun. Nothing when no seed
// can be had (no random source, the notary's code not given): the press then draws nothing.
class SeedSupply {
  public:
    virtual ~SeedSupply() = default;
    virtual std::optional<FinalSeed> finalSeed(std::uint64_t press,
                                               std::uint32_t stopMillisecond) = 0;
};

// 32 bits from the system's random source.
class RandomSeeds : public SeedSupply {
  public:
    std::optional<FinalSeed> finalSeed(std::uint64_t press, std::uint32_t stopMillisecond) override;
};

// A seed typed in by hand, to replay a batch exactly; its records say so.
class HandSeed : public SeedSupply {
  public:
    explicit HandSeed(std::int32_t value) : value_(value) {}
    std::optional<FinalSeed> finalSeed(std::uint64_t, std::uint32_t) override {
        return FinalSeed{value_, SeedSource::Hand, std::nullopt};
    }

  private:
    std::int32_t value_;
};

} // namespace core
