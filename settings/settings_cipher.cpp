/*
 * Converts the settings text to and from its enciphered bytes, with both directions deriving the
 * key through cipherKey. An empty result doubles as the failure signal, so callers must compare it
 * with their input.
 */
#include "settings_cipher.h"

#include <cstdint>

#ifndef QUORVANE_CIPHER_PASS_PHRASE
#error "QUORVANE_CIPHER_PASS_PHRASE is set by the build"
#endif

namespace settings {

std::string_view cipherPassPhrase() {
    return QUORVANE_CIPHER_PASS_PHRASE;
}

platform::DesKey cipherKey(std::string_view passPhrase) {
    platform::DesKey key{};
    for (std::size_t i = 0; i < passPhrase.size(); ++i) {
        // Bytes past the eighth wrap round: in a ten-byte phrase the last two are XORed onto key
        // bytes 0 and 1.
        key[i % key.size()] ^= static_cast<std::uint8_t>(passPhrase[i]);
    }
    return key;
}

std::string decipherSettings(std::string_view bytes, std::string_view passPhrase) {
    if (bytes.empty() || bytes.size() % 8 != 0) {
        return {};
    }
    const std::string plain = platform::desDecrypt(cipherKey(passPhrase), bytes);
    std::uint64_t length = 0;
    // The prefix is little-endian, so it is read from its last byte down: 05 01 00 00 gives 261.
    for (int i = 3; i >= 0; --i) {
        length = (length << 8) | static_cast<std::uint8_t>(plain[static_cast<std::size_t>(i)]);
    }
    // A 5-byte text needs 9 bytes and fills 16: 16 < 5 + 12 passes, while 24 would be refused.
    // 64-bit arithmetic keeps length + 12 from wrapping.
    const std::uint64_t size = plain.size();
    // Accepted only when the text fills the blocks up to less than one block of padding.
    if (length == 0 || length > size - 4 || size >= length + 12) {
        return {};
    }
    return plain.substr(4, static_cast<std::size_t>(length));
}

std::string encipherSettings(std::string_view text, std::string_view passPhrase) {
    if (text.empty() || text.size() > UINT32_MAX) {
        return {};
    }
    std::string plain;
    const auto length = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) {
        plain += static_cast<char>((length >> (8 * i)) & 0xFFu);
    }
    plain.append(text);
    // The outer remainder adds nothing when the data already ends on a block: 4 + 12 bytes need no
    // padding, 4 + 5 need seven zeros.
    plain.append((8 - plain.size() % 8) % 8, '\0');
    return platform::desEncrypt(cipherKey(passPhrase), plain);
}

} // namespace settings
