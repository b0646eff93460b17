#pragma once
// Check-in as part of an event: its settings in section qiandao of peizhi.a, the address the
// pages are reached at, and the check-ins its record holds against the list.
#include "checkin_record.h"
#include "phone_record.h"
#include "platform/network_address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {
class CandidatePool;
}
namespace settings {
class SettingsFile;
}

namespace checkin {

inline constexpr std::uint16_t kDefaultPort = 8750;

struct CheckInSettings {
    std::uint16_t port = kDefaultPort;
    std::string token;
    bool openRegistration = false;
    bool onePhoneOnePerson = true; // 一机一人, on unless set to 假
    std::string chosenAddress;     // empty: the address of the default route's interface
};

// Reads section qiandao; an event without a token gets a new random one, stored at once.
CheckInSettings checkInSettings(settings::SettingsFile& file);
bool wallOpen(const settings::SettingsFile& file);
void setWallOpen(settings::SettingsFile& file, bool open);

// The address phones reach the laptop at: the operator's choice while the laptop has it, else
// the address of the interface with the default route, else (a hotspot without an uplink) the
// first address of any interface; nothing when the laptop is on no network.
std::optional<std::string> pagesAddress(const std::string& chosen,
                                        const std::vector<platform::InterfaceAddress>& addresses,
                                        const std::optional<std::string>& defaultInterface);

// 签到地址…: the choices offered, one per address ("192.168.1.23（wlp2s0）", the default
// route's marked "，默认"), and the address a typed or chosen text names: empty for the
// automatic choice, nothing when the laptop has no such address.
std::vector<std::string> addressChoices(const std::vector<platform::InterfaceAddress>& addresses,
                                        const std::optional<std::string>& defaultInterface);
std::optional<std::string>
chosenAddressOf(const std::string& text, const std::vector<platform::InterfaceAddress>& addresses);
void setChosenAddress(settings::SettingsFile& file, const std::string& address);

// http://ADDRESS:PORT/t/TOKEN/
std::string pagesUrl(const std::string& address, std::uint16_t port, const std::string& token);

// 签到记录.txt of the run directory opened for appending, created when missing; nothing when it
// cannot be opened.
std::optional<platform::AppendFile> openCheckInRecord(const std::string& runDirectory);
// The check-ins the record holds; none when it cannot be read.
std::vector<RecordedCheckIn> readCheckInRecord(const std::string& runDirectory);
// 签到设备.txt, the phones' side of the record, alike.
std::optional<platform::AppendFile> openPhoneRecord(const std::string& runDirectory);
std::vector<PhoneCheckIn> readPhoneRecord(const std::string& runDirectory);

// The pool's entries in UTF-8, in the list's order.
std::vector<std::string> listEntries(const core::CandidatePool& pool);

} // namespace checkin
