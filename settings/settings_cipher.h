#pragma once
// The enciphered form of the settings file: DES-ECB over [length L, little-endian u32][L bytes
// of INI text][zero padding to a multiple of 8], under a key folded from the pass phrase.
#include "platform/crypto.h"

#include <string>
#include <string_view>

namespace settings {

// The pass phrase the program uses unless the build configures another.
std::string_view cipherPassPhrase();

// Eight zero bytes with the pass phrase's bytes XORed in at (i mod 8).
platform::DesKey cipherKey(std::string_view passPhrase);

// Empty when the bytes are not a whole number of blocks or the length prefix is not accepted
// (L > 0, L ≤ size − 4, size < L + 12).
std::string decipherSettings(std::string_view bytes, std::string_view passPhrase);

// An empty text stays empty.
std::string encipherSettings(std::string_view text, std::string_view passPhrase);

} // namespace settings
