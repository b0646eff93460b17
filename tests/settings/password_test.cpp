#include "platform/crypto.h"
#include "platform/gbk.h"
#include "settings/password.h"

#include <gtest/gtest.h>

namespace {

using platform::gbk;
using settings::passwordMatches;

TEST(PasswordTest, NoPasswordAdmitsOnlyTheEmptyEntry) {
    EXPECT_TRUE(passwordMatches("", ""));
    EXPECT_FALSE(passwordMatches("x", ""));
    EXPECT_FALSE(passwordMatches(" ", ""));
}

TEST(PasswordTest, ADigestStoredTwiceDiffersAndBothMatch) {
    const std::string password = gbk("年会2026");
    const std::string first = *settings::digestRecord(password, settings::newSalt());
    const std::string second = *settings::digestRecord(password, settings::newSalt());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, 22), "$pbkdf2-sha256$600000$");
    for (const auto& record : {first, second}) {
        EXPECT_TRUE(passwordMatches(password, record));
        EXPECT_FALSE(passwordMatches(gbk("年会2026 "), record)) << "trailing space";
        EXPECT_FALSE(passwordMatches(gbk("年会2O26"), record));
        EXPECT_FALSE(passwordMatches("", record));
    }
}

TEST(PasswordTest, CaseMattersInEveryForm) {
    const std::string record = *settings::digestRecord("Secret", settings::newSalt());
    EXPECT_TRUE(passwordMatches("Secret", record));
    EXPECT_FALSE(passwordMatches("secret", record));
    const std::string scrambled = settings::scrambleText("Secret", "\x01\x02\x03\x04\x05\x00");
    EXPECT_TRUE(passwordMatches("Secret", scrambled));
    EXPECT_FALSE(passwordMatches("secret", scrambled));
    EXPECT_FALSE(passwordMatches("Secret ", scrambled));
}

TEST(PasswordTest, ScrambledValuesFollowTheAlphabetRule) {
    // "a" (0x61 = 97) with r = 0: 97 mod 62 = 35 → '9' (the last digit); (97 div 62) × 8 = 8
    // → 'I'.
    EXPECT_EQ(settings::scrambleText("a", std::string(1, '\0')), "9I");
    EXPECT_EQ(settings::unscrambleText("9I"), "a");
    // The same byte with r = 3: x = 98; position 36 is 'a', position 1 × 8 + 3 = 11 is 'L'.
    EXPECT_EQ(settings::scrambleText("a", "\x03"), "aL");
    EXPECT_TRUE(passwordMatches("a", "aL"));
    // A Chinese password scrambles byte by byte and reads back whole.
    const std::string chinese = gbk("抽奖");
    const std::string value = settings::scrambleText(chinese, "\x05\x04\x03\x02");
    EXPECT_EQ(value.size(), 8u);
    EXPECT_TRUE(passwordMatches(chinese, value));
}

TEST(PasswordTest, MalformedStoredValuesMatchNothing) {
    const struct {
        const char* stored;
        const char* why;
    } cases[] = {
        {"zIz", "odd length"},
        {"zI#I", "a character outside the alphabet"},
        {"$pbkdf2-sha256$", "record without parts"},
        {"$pbkdf2-sha256$abc$00$00", "cost is no number"},
        {"$pbkdf2-sha256$0$0011$00", "no work"},
        {"$pbkdf2-sha256$99999999999$0011$00", "absurd cost"},
        {"$pbkdf2-sha256$1000$zz$00", "salt is no hex"},
        {"$pbkdf2-sha256$1000$0011$0011", "digest too short"},
        {"$md5$1000$0011$00", "unknown function"},
        {"#garbage", "unknown record"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(passwordMatches("", c.stored)) << c.why;
        EXPECT_FALSE(passwordMatches("a", c.stored)) << c.why;
    }
    // Bytes above 255 cannot come from the scrambler.
    EXPECT_EQ(settings::unscrambleText("zz"), std::nullopt);
}

// A record written by an earlier build must keep opening the settings, whatever becomes of
// the code. Made once, outside the program, with Python's hashlib:
//   pw = "年会2026".encode("gbk"); salt = bytes.fromhex("00112233445566778899aabbccddeeff")
//   hashlib.pbkdf2_hmac("sha256", pw, salt, 1000).hex()
TEST(PasswordTest, ARecordMadeByAnotherToolIsRead) {
    const std::string record = "$pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$"
                               "be3d2c1e06a454ffdf3a001fac40904b6a0d80a02eff99b03c7a611ef98bf89e";
    const std::string password = gbk("年会2026");
    ASSERT_EQ(password, "\xc4\xea\xbb\xe1"
                        "2026");
    EXPECT_TRUE(passwordMatches(password, record));
    EXPECT_FALSE(passwordMatches(gbk("年会2027"), record));
    // The program writes the same bytes for the same salt and cost.
    EXPECT_EQ(
        settings::digestRecord(
            password,
            std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16),
            1000),
        record);
}

// Storing a record that the reader refuses would lock the owner out: it is never made.
TEST(PasswordTest, AnUnsoundRecordIsNeverMade) {
    const std::string salt(16, '\x5a');
    EXPECT_EQ(settings::digestRecord("a", "", settings::kPasswordIterations), std::nullopt)
        << "no random bytes";
    EXPECT_EQ(settings::digestRecord("a", salt, 0), std::nullopt);
    EXPECT_EQ(settings::digestRecord("a", salt, settings::kMaxPasswordIterations + 1),
              std::nullopt);
    EXPECT_EQ(settings::digestRecord("a", salt, 99999999999ul), std::nullopt);
    EXPECT_EQ(settings::kMaxPasswordIterations, 2 * settings::kPasswordIterations);
    const auto atTheCap = settings::digestRecord("a", salt, settings::kMaxPasswordIterations);
    ASSERT_TRUE(atTheCap);
    EXPECT_TRUE(passwordMatches("a", *atTheCap));
}

// A record asking for more work than the cap is refused before any digest is computed, even
// when its digest is right: it cannot stall the password window.
TEST(PasswordTest, AStoredCostAboveTheCapIsRefused) {
    const std::string salt = "0123456789abcdef";
    const unsigned long cost = settings::kMaxPasswordIterations + 1;
    const std::string digest = platform::pbkdf2Sha256("a", salt, static_cast<unsigned>(cost), 32);
    std::string hex;
    for (const unsigned char b : salt + digest) {
        static constexpr char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    const std::string record =
        "$pbkdf2-sha256$" + std::to_string(cost) + "$" + hex.substr(0, 32) + "$" + hex.substr(32);
    EXPECT_FALSE(passwordMatches("a", record));
}

TEST(PasswordTest, UnscramblingStopsAtTheFirstZeroByte) {
    // "AA": e = 0, l = 0 → byte 0.
    EXPECT_EQ(settings::unscrambleText(settings::scrambleText("ab", "") + "AA" + "9I"), "ab");
    EXPECT_TRUE(passwordMatches("ab", settings::scrambleText("ab", "") + "AA"));
}

} // namespace
