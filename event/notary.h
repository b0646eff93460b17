#pragma once
// 公证模式: for a draw that must be notarised. Before the event the notary writes a sheet of
// codes (a first line of their own choosing as salt, then one 8-digit code per line) and hands
// over only its SHA-256, the commitment. At each press the operator's part (the press number and
// the millisecond of Stop) is fixed and shown first; then the notary gives the sheet's next code,
// and only then is the batch drawn, from a seed that needs both parts. Neither the operator nor
// the notary alone can choose a winner, and the sheet, shown afterwards, proves every code.
//
// The seed: the first eight hexadecimal digits of
//   SHA-256("quorvane-notary|" + list SHA-256 + "|" + press + "|" + Stop millisecond + "|" + code)
// read as an unsigned 32-bit number (then as the generator's signed state).
#include "core/seed_supply.h"
#include "record_files.h"
#include "settings/settings_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace event {

// 64 lower-case hexadecimal digits.
bool isCommitment(std::string_view text);
// Eight ASCII digits.
bool isNotaryCode(std::string_view text);

std::int32_t notarySeed(std::string_view listSha256Hex, std::uint64_t press,
                        std::uint32_t stopMillisecond, std::string_view code);

// The sheet's codes in order (the salt line left out, line ends CR LF or LF); nothing when a
// line after the salt is not a code.
std::optional<std::vector<std::string>> sheetCodes(std::string_view sheet);

// What the operator sees when the code is asked for (UTF-8): the press and its Stop millisecond.
std::string operatorPartText(std::uint64_t press, std::uint32_t stopMillisecond);

// The seeds of a notarised event. `listSha256` is read at each press (the list may change
// between presses); `askCode` is given the operator's part and answers the notary's code
// (nothing: the press is abandoned). The press's number is its line of the notary's sheet.
class NotarySeeds : public core::SeedSupply {
  public:
    using AskCode = std::function<std::optional<std::string>(std::uint64_t press,
                                                             std::uint32_t stopMillisecond)>;
    NotarySeeds(std::function<std::string()> listSha256, AskCode askCode);
    std::optional<core::FinalSeed> finalSeed(std::uint64_t press,
                                             std::uint32_t stopMillisecond) override;

  private:
    std::function<std::string()> listSha256_;
    AskCode askCode_;
};

// The notary's commitment as peizhi.a keeps it; empty when the event is not notarised.
std::string notaryCommitment(const settings::SettingsFile& settings);

// The seeds of an event's presses: from the notary's codes while the audit log holds a commitment
// (the load of the list records the one peizhi.a keeps), from the system's random source
// otherwise. `askCode` is given the press number and the Stop millisecond.
class PressSeeds : public core::SeedSupply {
  public:
    using AskCode = NotarySeeds::AskCode;
    PressSeeds(const RecordFiles& records, AskCode askCode);
    std::optional<core::FinalSeed> finalSeed(std::uint64_t press,
                                             std::uint32_t stopMillisecond) override;

  private:
    const RecordFiles& records_;
    core::RandomSeeds random_;
    NotarySeeds notary_;
};

} // namespace event
