/*
 * Turns the settings section and the run directory's record files into the values a check-in event
 * works with, and writes back the token, the wall flag and the operator's address. A setting that
 * is missing or cannot be read falls back to a default, so reading settings does not fail. For the
 * address, the operator's text passes through chosenAddressOf before setChosenAddress stores it,
 * pagesAddress weighs the stored choice against the interfaces present now, and pagesUrl joins the
 * result with port and token. The functions share no state beyond the settings file they are
 * handed.
 */
#include "checkin_event.h"

#include "core/candidate_pool.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/file_names.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace checkin {
namespace keys = settings::keys;

namespace {

constexpr std::size_t kTokenBytes = 16;

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // Taken as unsigned: where char is signed, a byte above 127 would shift to a negative index.
    // The byte 0xAF gives "af".
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool isToken(std::string_view text) {
    return text.size() == kTokenBytes * 2 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

} // namespace

CheckInSettings checkInSettings(settings::SettingsFile& file) {
    CheckInSettings out;
    const std::string port = file.readValue(keys::qiandao, keys::checkInPort);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text has to be a number in range: "8750x" stops short of the end, and "0" and
    // "65536" fall outside, so each leaves the default port.
    if (error == std::errc() && end == port.data() + port.size() && value > 0 && value < 65536) {
        out.port = static_cast<std::uint16_t>(value);
    }
    out.token = file.readValue(keys::qiandao, keys::checkInToken);
    // A token of another length or with capital digits is replaced too. Writing the new one back
    // keeps the pages' address the same at the next read.
    if (!isToken(out.token)) {
        out.token = hex(platform::randomBytes(kTokenBytes));
        file.writeValue(keys::qiandao, keys::checkInToken, out.token);
    }
    out.openRegistration =
        settings::decodeFlag(file.readValue(keys::qiandao, keys::openRegistration)).value_or(false);
    out.onePhoneOnePerson =
        settings::decodeFlag(file.readValue(keys::qiandao, keys::onePhoneOnePerson)).value_or(true);
    out.chosenAddress = file.readValue(keys::qiandao, keys::checkInAddress);
    return out;
}

bool wallOpen(const settings::SettingsFile& file) {
    return settings::decodeFlag(file.readValue(keys::qiandao, keys::checkInOpen)).value_or(false);
}

void setWallOpen(settings::SettingsFile& file, bool open) {
    file.writeValue(keys::qiandao, keys::checkInOpen, settings::encodeFlag(open));
}

// Three passes, from the strongest preference to the weakest. A choice that no interface holds now
// is passed over but stays in the settings, so it applies again once the address returns.
std::optional<std::string> pagesAddress(const std::string& chosen,
                                        const std::vector<platform::InterfaceAddress>& addresses,
                                        const std::optional<std::string>& defaultInterface) {
    for (const auto& a : addresses) {
        if (!chosen.empty() && a.address == chosen) {
            return a.address;
        }
    }
    for (const auto& a : addresses) {
        if (defaultInterface && a.interfaceName == *defaultInterface) {
            return a.address;
        }
    }
    if (!addresses.empty()) {
        return addresses.front().address;
    }
    return std::nullopt;
}

// The bracket straight after the address is what chosenAddressOf looks for when a choice comes
// back as text; change both together.
std::vector<std::string> addressChoices(const std::vector<platform::InterfaceAddress>& addresses,
                                        const std::optional<std::string>& defaultInterface) {
    std::vector<std::string> out;
    for (const auto& a : addresses) {
        const bool viaDefault = defaultInterface && a.interfaceName == *defaultInterface;
        out.push_back(a.address + "（" + a.interfaceName + (viaDefault ? "，默认" : "") + "）");
    }
    return out;
}

std::optional<std::string>
chosenAddressOf(const std::string& text, const std::vector<platform::InterfaceAddress>& addresses) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text is a valid answer, the automatic choice, and so differs from nullopt, which
    // refuses the text.
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t end = std::min(text.find_first_not_of("0123456789.", first), text.size());
    const std::string address = text.substr(first, end - first);
    // A choice from the list carries its interface after the address; typed text ends there.
    const std::string_view rest = std::string_view(text).substr(end);
    if (!rest.empty() && !rest.starts_with("（") &&
        rest.find_first_not_of(" \t") != std::string_view::npos) {
        return std::nullopt;
    }
    for (const auto& a : addresses) {
        if (a.address == address) {
            return address;
        }
    }
    return std::nullopt;
}

void setChosenAddress(settings::SettingsFile& file, const std::string& address) {
    file.writeValue(keys::qiandao, keys::checkInAddress, address);
}

// The closing slash matters: the phone's cookie is set for the path "/t/TOKEN/", and a request
// without the slash would not carry it.
std::string pagesUrl(const std::string& address, std::uint16_t port, const std::string& token) {
    return "http://" + address + ":" + std::to_string(port) + "/t/" + token + "/";
}

std::vector<std::string> listEntries(const core::CandidatePool& pool) {
    std::vector<std::string> out;
    out.reserve(pool.count());
    for (std::size_t i = 0; i < pool.count(); ++i) {
        out.push_back(platform::utf8(pool.at(i)));
    }
    return out;
}

std::optional<platform::AppendFile> openCheckInRecord(const std::string& runDirectory) {
    return platform::AppendFile::open(
        platform::joinPath(runDirectory, settings::files::checkInRecord));
}

// An unreadable file counts as empty text, so a new event without a record starts the same way as
// one with no check-ins.
std::vector<RecordedCheckIn> readCheckInRecord(const std::string& runDirectory) {
    return parseRecord(
        platform::readFile(platform::joinPath(runDirectory, settings::files::checkInRecord))
            .value_or(""));
}

std::optional<platform::AppendFile> openPhoneRecord(const std::string& runDirectory) {
    return platform::AppendFile::open(
        platform::joinPath(runDirectory, settings::files::checkInPhones));
}

std::vector<PhoneCheckIn> readPhoneRecord(const std::string& runDirectory) {
    return parsePhones(
        platform::readFile(platform::joinPath(runDirectory, settings::files::checkInPhones))
            .value_or(""));
}

} // namespace checkin
