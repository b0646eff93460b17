#pragma once
// The cryptographic primitives the settings need: DES for the settings file, PBKDF2 for the
// settings password, random salt bytes, and SHA-256 for the draw's audit log.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using DesKey = std::array<std::uint8_t, 8>;

// DES in electronic-codebook mode over whole 8-byte blocks (the size must be a multiple of 8).
std::string desEncrypt(const DesKey& key, std::string_view blocks);
std::string desDecrypt(const DesKey& key, std::string_view blocks);

// PBKDF2 with HMAC-SHA-256.
std::string pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations,
                         std::size_t length);

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// Bytes from the kernel's random source (getrandom).
std::string randomBytes(std::size_t count);

// Compares in time independent of where the texts differ.
bool equalInConstantTime(std::string_view a, std::string_view b);

} // namespace platform
