#include "checkin_event.h"

#include "core/candidate_pool.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/file_names.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

#include <charconv>

namespace checkin {
namespace keys = settings::keys;

namespace {

constexpr std::size_t kTokenBytes = 16;

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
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
    if (error == std::errc() && end == port.data() + port.size() && value > 0 && value < 65536) {
        out.port = static_cast<std::uint16_t>(value);
    }
    out.token = file.readValue(keys::qiandao, keys::checkInToken);
    if (!isToken(out.token)) {
        out.token = hex(platform::randomBytes(kTokenBytes));
        file.writeValue(keys::qiandao, keys::checkInToken, out.token);
    }
    out.openRegistration =
        file.readValue(keys::qiandao, keys::openRegistration) == platform::gbk(keys::yes);
    out.chosenAddress = file.readValue(keys::qiandao, keys::checkInAddress);
    return out;
}

bool wallOpen(const settings::SettingsFile& file) {
    return file.readValue(keys::qiandao, keys::checkInOpen) == platform::gbk(keys::yes);
}

void setWallOpen(settings::SettingsFile& file, bool open) {
    file.writeValue(keys::qiandao, keys::checkInOpen, platform::gbk(open ? keys::yes : keys::no));
}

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

std::vector<RecordedCheckIn> readCheckInRecord(const std::string& runDirectory) {
    return parseRecord(
        platform::readFile(platform::joinPath(runDirectory, settings::files::checkInRecord))
            .value_or(""));
}

} // namespace checkin
