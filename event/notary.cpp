/*
 * Makes a draw's seed from two parts, the operator's press and the notary's code, and chooses
 * between this and the random source. At each press PressSeeds looks at the audit log's commitment
 * and passes the call to one of its two suppliers. NotarySeeds asks for the code first, checks its
 * form, and only then reads the list's hash and derives the seed.
 */
#include "notary.h"

#include "platform/crypto.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <charconv>

namespace event {

bool isCommitment(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isNotaryCode(std::string_view text) {
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int32_t notarySeed(std::string_view listSha256Hex, std::uint64_t press,
                        std::uint32_t stopMillisecond, std::string_view code) {
    // The separators keep the numbers apart: press 1 at millisecond 23 gives "1|23" and press 12
    // at millisecond 3 gives "12|3", where bare digits would both read 123. Changing a byte of
    // this layout changes the seeds, and earlier notarised draws could no longer be recomputed.
    const std::string input = "quorvane-notary|" + std::string(listSha256Hex) + "|" +
                              std::to_string(press) + "|" + std::to_string(stopMillisecond) + "|" +
                              std::string(code);
    const std::string digest = platform::sha256Hex(input);
    std::uint32_t value = 0;
    std::from_chars(digest.data(), digest.data() + 8, value, 16);
    // Keeps the 32 bits and reads them as signed: digits ffffffff become -1.
    return static_cast<std::int32_t>(value);
}

std::optional<std::vector<std::string>> sheetCodes(std::string_view sheet) {
    std::vector<std::string> codes;
    bool salt = true;
    while (!sheet.empty()) {
        // Without a further LF, find gives npos and min turns it into the rest of the sheet, so an
        // unterminated last line still counts.
        const std::size_t end = std::min(sheet.find('\n'), sheet.size());
        std::string_view line = sheet.substr(0, end);
        sheet.remove_prefix(std::min(end + 1, sheet.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (salt) {
            salt = false;
            continue;
        }
        // One blank line at the very end is accepted; a blank line with more text after it reaches
        // the check below and refuses the whole sheet.
        if (line.empty() && sheet.empty()) {
            break;
        }
        if (!isNotaryCode(line)) {
            return std::nullopt;
        }
        codes.emplace_back(line);
    }
    return codes;
}

std::string operatorPartText(std::uint64_t press, std::uint32_t stopMillisecond) {
    return "第 " + std::to_string(press) + " 次抽取 · 停止时刻 " + std::to_string(stopMillisecond) +
           " 毫秒";
}

NotarySeeds::NotarySeeds(std::function<std::string()> listSha256, AskCode askCode)
    : listSha256_(std::move(listSha256)), askCode_(std::move(askCode)) {}

std::optional<core::FinalSeed> NotarySeeds::finalSeed(std::uint64_t press,
                                                      std::uint32_t stopMillisecond) {
    const std::optional<std::string> code = askCode_(press, stopMillisecond);
    if (!code || !isNotaryCode(*code)) {
        return std::nullopt;
    }
    return core::FinalSeed{notarySeed(listSha256_(), press, stopMillisecond, *code),
                           core::SeedSource::Notary,
                           core::NotaryPart{press, stopMillisecond, *code}};
}

std::string notaryCommitment(const settings::SettingsFile& settings) {
    return settings.readValue(settings::keys::gongzheng, settings::keys::notaryCommitment);
}

// The lambda and records_ both refer to the caller's object, so the records must outlive these
// seeds.
PressSeeds::PressSeeds(const RecordFiles& records, AskCode askCode)
    : records_(records),
      notary_([&records] { return records.auditLog().listHash(); }, std::move(askCode)) {}

std::optional<core::FinalSeed> PressSeeds::finalSeed(std::uint64_t press,
                                                     std::uint32_t stopMillisecond) {
    if (records_.auditLog().commitment().empty()) {
        return random_.finalSeed(press, stopMillisecond);
    }
    return notary_.finalSeed(press, stopMillisecond);
}

} // namespace event
