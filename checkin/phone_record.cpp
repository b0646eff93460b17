/*
 * Writes phone check-ins as tab-separated lines and reads them back. phoneLine blanks out
 * separators inside the fields, so each record has exactly two tabs and one line end, the form
 * parsePhones insists on.
 */
#include "phone_record.h"

#include <algorithm>

namespace checkin {
namespace {

std::string oneField(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

} // namespace

std::string phoneLine(const PhoneCheckIn& phone) {
    return oneField(phone.mark) + '\t' + oneField(phone.address) + '\t' + oneField(phone.entry) +
           '\n';
}

std::vector<PhoneCheckIn> parsePhones(std::string_view bytes) {
    std::vector<PhoneCheckIn> out;
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos;
         end = bytes.find('\n')) {
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        const std::size_t first = line.find('\t');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find('\t', first + 1);
        // In "m\ta\te" first is 1 and second is 3. An empty address makes second equal first + 1,
        // an empty entry puts second at the end; an empty mark (first is 0) is accepted.
        if (second == std::string_view::npos || second == first + 1 || second + 1 == line.size() ||
            line.find('\t', second + 1) != std::string_view::npos) {
            continue;
        }
        out.push_back({std::string(line.substr(0, first)),
                       std::string(line.substr(first + 1, second - first - 1)),
                       std::string(line.substr(second + 1))});
    }
    return out;
}

} // namespace checkin
