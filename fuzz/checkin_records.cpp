// 签到记录.txt and 签到设备.txt read back from arbitrary bytes (a torn or hand-edited file at a
// restart): every line read has its fields, and writes out to a line that reads back the same
// (a carriage return inside a field written as a space).
#include "checkin/checkin_record.h"
#include "checkin/phone_record.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string written(std::string field) {
    std::replace(field.begin(), field.end(), '\r', ' ');
    return field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const checkin::PhoneCheckIn& phone : checkin::parsePhones(input)) {
        if (phone.address.empty() || phone.entry.empty()) {
            std::abort();
        }
        const auto again = checkin::parsePhones(checkin::phoneLine(phone));
        if (again.size() != 1 || again[0].mark != written(phone.mark) ||
            again[0].address != written(phone.address) || again[0].entry != written(phone.entry)) {
            std::abort();
        }
    }
    for (const checkin::RecordedCheckIn& line : checkin::parseRecord(input)) {
        const auto again = checkin::parseRecord(checkin::recordLine(line));
        if (again.size() != 1 || again[0].time != line.time ||
            again[0].entry != written(line.entry) || again[0].how != line.how) {
            std::abort();
        }
    }
    return 0;
}
