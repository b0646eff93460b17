/*
 * Checks how settings text is enciphered with DES and read back. The plaintext is a four-byte
 * little-endian length, the text, and zero bytes up to a whole block of eight; cipherKey makes the
 * key from a pass phrase. A fixture made with openssl ties both directions to another
 * implementation, which round trips alone could not do. decipherSettings answers input it cannot
 * accept with an empty string, so many tests compare with "".
 */
#include "platform/crypto.h"
#include "platform/gbk.h"
#include "settings/settings_cipher.h"

#include <gtest/gtest.h>

namespace {

using settings::decipherSettings;
using settings::encipherSettings;

// Each pair of digits makes one byte, and an odd last digit is ignored. std::stoi throws if a pair
// does not start with a hex digit.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

// "[zbt]\r\n界面大小=窗口\r\n" (22 GBK bytes) with its length prefix and six zero bytes of
// padding, enciphered once with
// openssl enc -des-ecb -provider legacy -provider default -K 77716e6278000000 -nopad
const char* const kOpensslFixture =
    "5a77b8b131ab805ef2cca8497a3c07388a407ecf73604ab15119064380c113c2";

// The 22 bytes of text, 4 of length and 6 of padding make 32 bytes, which are the 64 hex digits of
// the fixture.
std::string fixtureText() {
    return platform::gbk("[zbt]\r\n界面大小=窗口\r\n");
}

// Enciphers a plaintext whose length prefix says `length`, over `size` bytes in all.
std::string withLengthPrefix(std::uint32_t length, std::size_t size) {
    // The filler serves as text and as padding alike, so the accepted cases also show that padding
    // need not be zero. The size must be at least 4 to hold the prefix, and a multiple of 8 to
    // form whole blocks.
    std::string plain(size, 'x');
    for (int i = 0; i < 4; ++i) {
        // The lowest byte comes first: 13 is stored as 0D 00 00 00.
        plain[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFFu);
    }
    return platform::desEncrypt(settings::cipherKey("wqnbx"), plain);
}

TEST(CipherKey, FoldsThePassPhraseIntoEightBytes) {
    EXPECT_EQ(settings::cipherKey("wqnbx"),
              (platform::DesKey{0x77, 0x71, 0x6e, 0x62, 0x78, 0, 0, 0}));
    EXPECT_EQ(settings::cipherKey(""), platform::DesKey{});
    // From the ninth character on, bytes are XORed onto the key from its start again: 'i' onto 'a'
    // and 'j' onto 'b'. A shorter phrase leaves the remaining bytes zero.
    EXPECT_EQ(settings::cipherKey("abcdefghij"),
              (platform::DesKey{'a' ^ 'i', 'b' ^ 'j', 'c', 'd', 'e', 'f', 'g', 'h'}));
}

TEST(CipherPassPhrase, DefaultsToTheDistributedOne) {
    EXPECT_EQ(settings::cipherPassPhrase(), "wqnbx");
}

TEST(DecipherSettings, ReadsTheFixtureMadeByOpenssl) {
    EXPECT_EQ(decipherSettings(fromHex(kOpensslFixture), "wqnbx"), fixtureText());
}

TEST(EncipherSettings, GivesTheBytesOpensslGives) {
    EXPECT_EQ(encipherSettings(fixtureText(), "wqnbx"), fromHex(kOpensslFixture));
}

TEST(EncipherSettings, PadsToWholeBlocks) {
    struct Case {
        std::size_t textSize, cipherSize;
    };
    // The size is the text plus 4, rounded up to a multiple of 8: 4 gives 8 with no padding, 5
    // needs 9 and gives 16, 13 needs 17 and gives 24.
    const Case cases[] = {{1, 8}, {4, 8}, {5, 16}, {12, 16}, {13, 24}, {20, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(encipherSettings(std::string(c.textSize, 'k'), "wqnbx").size(), c.cipherSize)
            << c.textSize;
    }
    // Empty text gives no bytes at all, not a block holding a zero length.
    EXPECT_EQ(encipherSettings("", "wqnbx"), "");
}

TEST(EncipherSettings, PadsWithZeroBytesAfterALittleEndianLength) {
    const std::string text(13, 'k');
    const std::string plain =
        platform::desDecrypt(settings::cipherKey("wqnbx"), encipherSettings(text, "wqnbx"));
    // The explicit size 4 is needed because the literal contains zero bytes, at which the string
    // would otherwise end.
    EXPECT_EQ(plain, std::string("\x0d\0\0\0", 4) + text + std::string(7, '\0'));
}

TEST(DecipherSettings, BytesThatAreNotWholeBlocksGiveNothing) {
    // Thirteen bytes of text make 24 bytes of cipher, so cuts at 15 and 23 both end inside a
    // block.
    const std::string cipher = encipherSettings(std::string(13, 'k'), "wqnbx");
    EXPECT_EQ(decipherSettings(cipher.substr(0, 15), "wqnbx"), "");
    EXPECT_EQ(decipherSettings(cipher.substr(0, 23), "wqnbx"), "");
    EXPECT_EQ(decipherSettings("", "wqnbx"), "");
}

TEST(DecipherSettings, AcceptsTheLengthOnlyWithLessThanABlockOfPadding) {
    struct Case {
        std::uint32_t length;
        std::size_t size;
        bool accepted;
    };
    // A length is accepted if it fits and leaves fewer than 8 bytes over: in 16 bytes, 5 leaves 7
    // and passes, 4 leaves 8 and fails, and 13 does not fit. Adding 4 to 0xFFFFFFFF in 32 bits
    // would wrap to 3 and seem to fit, so the check must avoid that sum.
    const Case cases[] = {
        {0, 8, false},   {4, 8, true},   {5, 8, false},  {0xFFFFFFFFu, 8, false},
        {4, 16, false},  {5, 16, true},  {12, 16, true}, {13, 16, false},
        {12, 24, false}, {13, 24, true}, {20, 24, true},
    };
    for (const auto& c : cases) {
        const std::string text = decipherSettings(withLengthPrefix(c.length, c.size), "wqnbx");
        if (c.accepted) {
            EXPECT_EQ(text, std::string(c.length, 'x')) << c.length << " in " << c.size;
        } else {
            EXPECT_EQ(text, "") << c.length << " in " << c.size;
        }
    }
}

TEST(DecipherSettings, AnotherPassPhraseGivesNothing) {
    // For these 32 bytes only a length from 21 to 28 would be accepted, and the prefix deciphered
    // with this phrase is not one of them.
    EXPECT_EQ(decipherSettings(fromHex(kOpensslFixture), "abcde"), "");
}

TEST(Cipher, RoundTrips) {
    const std::string texts[] = {
        "k",
        "1234",
        std::string("a\0b\0", 4),
        fixtureText(),
        platform::gbk("[zbt]\r\n特等奖=汽车\r\n特等奖人数=1\r\n") + std::string(300, '#'),
    };
    // Zero bytes inside a text and at its end survive, because the stored length and not the
    // padding marks where the text stops.
    for (const auto& text : texts) {
        EXPECT_EQ(decipherSettings(encipherSettings(text, "wqnbx"), "wqnbx"), text);
        EXPECT_EQ(decipherSettings(encipherSettings(text, "other"), "other"), text);
    }
}

} // namespace
