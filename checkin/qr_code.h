#pragma once
// The QR code of the check-in address, as modules for the stage to draw.
#include <optional>
#include <string_view>
#include <vector>

namespace checkin {

struct QrCode {
    int size = 0;           // modules per side, without the quiet zone
    std::vector<bool> dark; // row by row
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// Error correction level M; nothing when the text does not fit a code.
std::optional<QrCode> qrCodeFor(std::string_view text);

} // namespace checkin
