#include "crypto.h"

#include <nettle/des.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <cerrno>

namespace platform {
namespace {

using BlockFunction = void (*)(const des_ctx*, std::size_t, std::uint8_t*, const std::uint8_t*);

std::string desRun(const DesKey& key, std::string_view blocks, BlockFunction run) {
    if (blocks.size() % DES_BLOCK_SIZE != 0) {
        return {};
    }
    des_ctx ctx{};
    // des_set_key reports weak keys but sets up every key; a pass phrase may fold to one.
    des_set_key(&ctx, key.data());
    std::string out(blocks.size(), '\0');
    // ECB: nettle processes the whole buffer block by block, with no chaining.
    run(&ctx, blocks.size(), reinterpret_cast<std::uint8_t*>(out.data()),
        reinterpret_cast<const std::uint8_t*>(blocks.data()));
    return out;
}

} // namespace

std::string desEncrypt(const DesKey& key, std::string_view blocks) {
    return desRun(key, blocks, &des_encrypt);
}

std::string desDecrypt(const DesKey& key, std::string_view blocks) {
    return desRun(key, blocks, &des_decrypt);
}

std::string sha256Hex(std::string_view bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::string pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations,
                         std::size_t length) {
    // nettle asserts on zero iterations or an empty output.
    if (iterations == 0 || length == 0) {
        return {};
    }
    std::string out(length, '\0');
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const std::uint8_t*>(password.data()),
                       iterations, salt.size(), reinterpret_cast<const std::uint8_t*>(salt.data()),
                       length, reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t n = ::getrandom(out.data() + filled, count - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // No random source: an empty result, never predictable bytes.
            return {};
        }
        filled += static_cast<std::size_t>(n);
    }
    return out;
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    // Only the lengths may leak; digests compared here have a fixed length anyway.
    if (a.size() != b.size()) {
        return false;
    }
    return a.empty() || memeql_sec(a.data(), b.data(), a.size()) != 0;
}

} // namespace platform
