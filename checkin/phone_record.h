#pragma once
// 签到设备.txt, beside 签到记录.txt: one UTF-8 line per check-in from a phone,
// "mark<TAB>address<TAB>entry", so that a restart still knows which phone checked in whom (one
// phone, one person) and which phone registered a name. Written through a CheckInLog of its
// own, before the check-in's own line, so that both are on the disk before the answer.
#include <string>
#include <string_view>
#include <vector>

namespace checkin {

struct PhoneCheckIn {
    std::string mark;    // the pages' cookie; empty when the phone sent none
    std::string address; // the phone's address
    std::string entry;
};

// One line, with a line end; tabs and line breaks inside a field become spaces.
std::string phoneLine(const PhoneCheckIn& phone);
// Every whole line with an address and an entry; a line cut short (no line end) or of another
// form is skipped.
std::vector<PhoneCheckIn> parsePhones(std::string_view bytes);

} // namespace checkin
