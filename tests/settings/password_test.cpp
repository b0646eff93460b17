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
    const std::string first = settings::digestRecord(password);
    const std::string second = settings::digestRecord(password);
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
    const std::string record = settings::digestRecord("Secret");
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

TEST(PasswordTest, UnscramblingStopsAtTheFirstZeroByte) {
    // "AA": e = 0, l = 0 → byte 0.
    EXPECT_EQ(settings::unscrambleText(settings::scrambleText("ab", "") + "AA" + "9I"), "ab");
    EXPECT_TRUE(passwordMatches("ab", settings::scrambleText("ab", "") + "AA"));
}

} // namespace
