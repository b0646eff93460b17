// The worksheet's XML scanner beside expat on arbitrary bytes, in pieces whose size the first
// byte gives: what the scanner reads, expat reads, with the same events; what expat reads, the
// scanner reads too, unless it nests or carries attributes beyond any workbook's, or has
// letters beyond ASCII in its markup (expat knows which of them make names, the scanner lets
// them all).
#include "tests/office/xml_readings.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool beyondAsciiInMarkup(const std::string& document) {
    bool inMarkup = false;
    for (const char c : document) {
        inMarkup = c == '<' ? true : c == '>' ? false : inMarkup;
        if (inMarkup && static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = data[0] % 16 + 1;
    const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);
    const testing_support::Reading expected = testing_support::expatRead(document);
    const testing_support::Reading reading = testing_support::scanned(document, piece);
    if (reading.read && (!expected.read || reading.events != expected.events) &&
        !(!expected.read && beyondAsciiInMarkup(document))) {
        std::abort();
    }
    if (!reading.read && expected.read && expected.deepest <= office::XmlScanner::kMaxDepth &&
        expected.mostAttributes <= office::XmlScanner::kMaxAttributes) {
        std::abort();
    }
    return 0;
}
