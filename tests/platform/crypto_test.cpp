/*
 * Holds the platform's DES, PBKDF2, random bytes and constant-time comparison against fixed
 * results. Expected bytes are written in hex and turned into raw strings by one helper, since the
 * functions return binary data in std::string. Input that cannot be processed is expected to give
 * an empty string, not an exception.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

namespace {

// Reads two digits per byte and drops an odd last digit: "8a2" gives the single byte 8a. std::stoi
// throws when a pair does not start with a hex digit.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

const platform::DesKey kKey = {0x77, 0x71, 0x6e, 0x62, 0x78, 0, 0, 0};

TEST(Des, MatchesTheKnownVector) {
    const std::string cipher = fromHex("8a2efe7f6ab0af13");
    EXPECT_EQ(platform::desEncrypt(kKey, "ABCDEFGH"), cipher);
    EXPECT_EQ(platform::desDecrypt(kKey, cipher), "ABCDEFGH");
}

TEST(Des, AWeakKeyStillEnciphers) {
    // The all-zero key is weak; OpenSSL gives this block for it.
    EXPECT_EQ(platform::desEncrypt(platform::DesKey{}, "ABCDEFGH"), fromHex("d3de881ed8bc54cb"));
}

TEST(Des, EveryBlockIsEncipheredOnItsOwn) {
    const std::string cipher = platform::desEncrypt(kKey, "ABCDEFGHABCDEFGH");
    // The same eight bytes twice give the same cipher block twice, so no block depends on its
    // position or on the one before it.
    EXPECT_EQ(cipher, fromHex("8a2efe7f6ab0af138a2efe7f6ab0af13"));
    EXPECT_EQ(platform::desDecrypt(kKey, cipher), "ABCDEFGHABCDEFGH");
}

TEST(Des, PartialBlocksGiveNothing) {
    // Seven and fifteen bytes are not multiples of the eight-byte block, and nothing pads them.
    // Empty input gives the same empty result, so a caller cannot tell the two apart by it.
    EXPECT_EQ(platform::desEncrypt(kKey, "ABCDEFG"), "");
    EXPECT_EQ(platform::desDecrypt(kKey, std::string(15, 'x')), "");
    EXPECT_EQ(platform::desEncrypt(kKey, ""), "");
}

TEST(Pbkdf2, MatchesPublishedVectors) {
    // 64 bytes are two SHA-256 outputs of 32, so this vector also covers joining a second derived
    // block to the first.
    EXPECT_EQ(platform::pbkdf2Sha256("passwd", "salt", 1, 64),
              fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                      "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(platform::pbkdf2Sha256("password", "salt", 4096, 32),
              fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
}

TEST(Pbkdf2, NoIterationsOrNoLengthGiveNothing) {
    EXPECT_EQ(platform::pbkdf2Sha256("password", "salt", 0, 32), "");
    EXPECT_EQ(platform::pbkdf2Sha256("password", "salt", 1, 0), "");
}

TEST(RandomBytes, GivesTheCountAskedFor) {
    EXPECT_EQ(platform::randomBytes(0), "");
    const std::string a = platform::randomBytes(32);
    const std::string b = platform::randomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(b.size(), 32u);
    EXPECT_NE(a, b); // a repeat of 256 random bits does not happen
}

TEST(EqualInConstantTime, ComparesWholeTexts) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    // Covers a difference in the last byte, in the first byte and in length alone. The last pair
    // is built with explicit lengths because its difference lies behind a NUL, where a C string
    // comparison would stop.
    const Case cases[] = {
        {"", "", true},
        {"digest", "digest", true},
        {"digest", "digesT", false},
        {"Digest", "digest", false},
        {"digest", "diges", false},
        {"", "x", false},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::equalInConstantTime(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

} // namespace
