/*
 * Encodes a text with libqrencode and copies the modules into a QrCode that owns its memory.
 */
#include "qr_code.h"

#include <qrencode.h>

#include <string>

namespace checkin {

std::optional<QrCode> qrCodeFor(std::string_view text) {
    const std::string zeroTerminated(text);
    QRcode* code = QRcode_encodeString(zeroTerminated.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) {
        return std::nullopt;
    }
    QrCode out;
    out.size = code->width;
    out.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    for (std::size_t i = 0; i < out.dark.size(); ++i) {
        // The lowest bit alone tells dark from light; libqrencode uses the others for the module's
        // role.
        out.dark[i] = (code->data[i] & 1) != 0;
    }
    QRcode_free(code);
    return out;
}

} // namespace checkin
