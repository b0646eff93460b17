// The results text read back, from arbitrary bytes (a results file may be edited by hand): one
// line read per line of the text, every forfeit that names a winner paired with exactly one
// winner line, and the level's current winners all winners of that level, none given up.
#include "core/result_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = core::readResultLines(text);
    std::size_t expectedLines = 0;
    for (std::size_t pos = 0; pos < text.size(); ++expectedLines) {
        const std::size_t end = text.find("\r\n", pos);
        pos = end == std::string_view::npos ? text.size() : end + 2;
    }
    if (lines.size() != expectedLines) {
        std::abort();
    }
    using Kind = core::ResultLine::Kind;
    std::size_t givenUp = 0;
    std::size_t pairedForfeits = 0;
    for (const core::ResultLine& line : lines) {
        if (line.forfeitMatched) {
            (line.kind == Kind::Winner ? givenUp : pairedForfeits) += 1;
            if (line.kind == Kind::Other) {
                std::abort();
            }
        }
    }
    if (givenUp != pairedForfeits) {
        std::abort();
    }
    const std::string level = lines.empty() ? std::string() : lines.front().level;
    for (const std::string& winner : core::currentWinners(text, level)) {
        const bool holds = std::any_of(lines.begin(), lines.end(), [&](const core::ResultLine& l) {
            return l.kind == Kind::Winner && !l.forfeitMatched && l.level == level &&
                   l.entry == winner;
        });
        if (!holds) {
            std::abort();
        }
    }
    return 0;
}
