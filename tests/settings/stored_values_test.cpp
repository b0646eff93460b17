/*
 * Checks how colours, fonts, alignments, flags and the number mask become settings text and come
 * back from it. The codec tests call the encode and decode functions directly on GBK text, while
 * the fixture tests go through a SettingsFile on a temporary file and so also cover absent keys,
 * trimmed blanks and the order of keys on disk. Tables of odd input pin down what each reader
 * falls back to: numbers are read leniently, whereas alignments and flags must match exactly.
 */
#include "settings/stored_values.h"

#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using platform::gbk;
using settings::Alignment;
using settings::Rgb;
using settings::StoredFont;
using settings::StoredMask;
using testing_support::TempDir;

namespace keys = settings::keys;

// Each call of holds replaces the whole file, so the rows of a table can share one fixture without
// keys left over from the row before. The members depend on one another in the order declared.
class StoredValuesTest : public ::testing::Test {
  protected:
    // A settings file holding these UTF-8 lines.
    void holds(const std::string& lines) { ASSERT_TRUE(platform::writeFile(path, gbk(lines))); }
    std::string text() const { return platform::readFile(path).value_or("<none>"); }

    TempDir dir;
    std::string path = dir.file("peizhi.a");
    settings::SettingsFile file{path};
};

TEST(ColourCodec, RoundTripsEveryChannelExactly) {
    // The number is red + green * 256 + blue * 65536, so {1, 2, 3} gives 1 + 512 + 196608 =
    // 197121. Red sits in the lowest byte.
    const struct {
        Rgb colour;
        const char* stored;
    } cases[] = {
        {{0, 0, 0}, "0"},          {{255, 255, 255}, "16777215"}, {{1, 2, 3}, "197121"},
        {{255, 0, 0}, "255"},      {{0, 255, 0}, "65280"},        {{0, 0, 255}, "16711680"},
        {{18, 52, 86}, "5649426"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::encodeColour(c.colour), c.stored);
        EXPECT_EQ(settings::colourNumber(c.colour), std::stoll(c.stored));
        EXPECT_EQ(settings::decodeColour(c.stored), c.colour) << c.stored;
    }
}

TEST(ColourCodec, OddValuesKeepTheLowThreeBytesOfTheNumberRead) {
    // Leading blanks are skipped and reading stops at the first character that does not fit. 258
    // is 1 * 256 + 2, hence red 2 and green 1; 1e3 is read as 1000 = 3 * 256 + 232. Text without a
    // number counts as 0, which is black.
    const struct {
        const char* utf8;
        Rgb colour;
    } cases[] = {
        {"", {0, 0, 0}},
        {"蓝", {0, 0, 0}},
        {"red", {0, 0, 0}},
        {" 258", {2, 1, 0}},
        {"258abc", {2, 1, 0}},
        {"12.9", {12, 0, 0}},
        {"1e3", {232, 3, 0}},
        {"１２３", {123, 0, 0}},   // full-width digits read as digits
        {"16777216", {0, 0, 0}},   // above 24 bits: ignored
        {"16777471", {255, 0, 0}}, // 0x10000FF
        {"-1", {255, 255, 255}},   // two's complement
        {"-256", {0, 255, 255}},
        {"99999999999", {255, 255, 255}}, // clamped to 0x7FFFFFFF
        {"-99999999999", {0, 0, 0}},      // clamped to 0x80000000
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::decodeColour(gbk(c.utf8)), c.colour) << c.utf8;
    }
}

TEST_F(StoredValuesTest, AColourKeyThatIsAbsentOrEmptyGivesNoColour) {
    holds("[yanse]\r\n界面背景颜色=\r\n结果背景颜色=0\r\n");
    EXPECT_EQ(settings::readColour(file, keys::backgroundColour), std::nullopt);
    // A stored 0 is a real colour, black, and must stay distinct from an empty value, which means
    // no colour was set.
    EXPECT_EQ(settings::readColour(file, keys::resultsBackground), Rgb{});
    EXPECT_EQ(settings::readColour(file, "其他颜色"), std::nullopt);

    settings::writeColour(file, keys::backgroundColour, {10, 20, 30});
    // 10 + 20 * 256 + 30 * 65536 = 1971210.
    EXPECT_EQ(file.readValue(keys::yanse, keys::backgroundColour), "1971210");
    EXPECT_EQ(settings::readColour(file, keys::backgroundColour), (Rgb{10, 20, 30}));
}

TEST_F(StoredValuesTest, AFontRoundTripsThroughItsThreeKeys) {
    // All rows go through the same three keys, so each write must fully replace the font before
    // it; the empty face of the last row has to displace 宋体.
    const StoredFont fonts[] = {
        {gbk("黑体"), 40, Rgb{0, 255, 255}},
        {"Noto Sans CJK SC", 1, Rgb{}},
        {gbk("宋体"), 1000, Rgb{255, 255, 255}},
        {"", -1, Rgb{1, 2, 3}}, // a font set in pixels reports -1 points
    };
    for (const StoredFont& font : fonts) {
        settings::writeFont(file, keys::winnersFont, font);
        EXPECT_EQ(settings::readFont(file, keys::winnersFont), font) << font.face;
    }
}

TEST_F(StoredValuesTest, AFontIsWrittenFaceSizeColourInThatOrder) {
    holds("[yanse]\r\n");
    settings::writeFont(file, keys::resultsFont, {gbk("楷体"), 26, Rgb{255, 255, 0}});
    // New keys are appended as they are written, so the order of writes shows in the bytes. Yellow
    // is 255 + 255 * 256 = 65535.
    EXPECT_EQ(text(), gbk("[yanse]\r\n结果字体=楷体\r\n结果字体大小=26\r\n结果字体颜色=65535\r\n"));
}

TEST_F(StoredValuesTest, AFontWithoutColourLeavesTheColourKeyAsItIs) {
    holds("[yanse]\r\n恭喜字体颜色=255\r\n");
    // No colour here means leave the key alone, not clear it, so the stored 255 is read back as
    // red.
    settings::writeFont(file, keys::congratsFont, {gbk("黑体"), 32, std::nullopt});
    EXPECT_EQ(settings::readFont(file, keys::congratsFont),
              (StoredFont{gbk("黑体"), 32, Rgb{255, 0, 0}}));
}

TEST_F(StoredValuesTest, OddFontValuesReadAsTheWindowsExpectThem) {
    // Sizes follow the same lenient number reading as colours and are clamped at 2147483647. An
    // absent or unreadable size gives 0, and negative sizes pass through unchanged. A colour of x
    // is not empty, so it yields black and not an absent colour.
    const struct {
        const char* lines;
        StoredFont font;
    } cases[] = {
        {"", {"", 0, std::nullopt}},
        {"主标题字体=\r\n主标题字体大小=\r\n主标题字体颜色=\r\n", {"", 0, std::nullopt}},
        {"主标题字体大小=abc\r\n", {"", 0, std::nullopt}},
        {"主标题字体大小=12.7\r\n", {"", 12, std::nullopt}},
        {"主标题字体大小=-5\r\n", {"", -5, std::nullopt}},
        {"主标题字体大小=99999999999\r\n", {"", 2147483647, std::nullopt}},
        {"主标题字体大小=２０\r\n主标题字体颜色=x\r\n", {"", 20, Rgb{}}},
        {"主标题字体=隶书\r\n", {gbk("隶书"), 0, std::nullopt}},
    };
    for (const auto& c : cases) {
        holds(std::string("[yanse]\r\n") + c.lines);
        EXPECT_EQ(settings::readFont(file, keys::mainTitleFont), c.font) << c.lines;
    }
}

TEST(AlignmentCodec, RoundTripsAsTheDigitOfItsNumber) {
    const struct {
        Alignment alignment;
        const char* stored;
    } cases[] = {
        {Alignment::Left, "0"},
        {Alignment::Centre, "1"},
        {Alignment::Right, "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::encodeAlignment(c.alignment), c.stored);
        EXPECT_EQ(settings::decodeAlignment(c.stored), c.alignment) << c.stored;
    }
}

TEST(AlignmentCodec, AnyOtherValueIsNoAlignment) {
    // Unlike sizes and colours, the text must be exactly one ASCII digit from 0 to 2. Padding, a
    // leading zero or a full-width digit is refused.
    for (const char* utf8 : {"", "3", "7", "-1", "01", "1.0", "1 ", " 2", "０", "left", "居中"}) {
        EXPECT_EQ(settings::decodeAlignment(gbk(utf8)), std::nullopt) << utf8;
    }
}

TEST(FlagCodec, RoundTripsAsTrueAndFalseWords) {
    EXPECT_EQ(settings::encodeFlag(true), gbk("真"));
    EXPECT_EQ(settings::encodeFlag(false), gbk("假"));
    for (const bool on : {true, false}) {
        EXPECT_EQ(settings::decodeFlag(settings::encodeFlag(on)), on);
    }
}

TEST(FlagCodec, AnyOtherValueIsNeitherOnNorOff) {
    // Blanks are not trimmed by the decoder itself, so "假 " is refused here. What an unknown word
    // means is left to the caller: readMask, for one, takes 1 as off.
    for (const char* utf8 : {"", "1", "0", "true", "false", "是", "否", "真真", "假 "}) {
        EXPECT_EQ(settings::decodeFlag(gbk(utf8)), std::nullopt) << utf8;
    }
    // The words in UTF-8 are not the stored words.
    EXPECT_EQ(settings::decodeFlag("真"), std::nullopt);
    EXPECT_EQ(settings::decodeFlag("假"), std::nullopt);
}

TEST_F(StoredValuesTest, AMaskWithItsFromValueRoundTrips) {
    // Every row has a non-empty from value, without which the to and text values would not come
    // back. Empty to and text values do survive, because their keys are present.
    const StoredMask masks[] = {
        {true, "4", "7", "****"},
        {false, "2", "5", gbk("＃＃")},
        {true, "1", "", ""},
        {false, gbk("３"), "x", "*"},
    };
    for (const StoredMask& mask : masks) {
        settings::writeMask(file, mask);
        EXPECT_EQ(settings::readMask(file), mask) << mask.from;
    }
}

TEST_F(StoredValuesTest, OddMaskValuesReadAsTheDrawExpectsThem) {
    // The switch is read whatever the other keys hold. Once from is present, an absent to or text
    // takes its initial value, while one that is present but empty stays empty. The blanks around
    // 真 in the last row are removed when the file is read, before the flag is decoded.
    const struct {
        const char* lines;
        StoredMask mask;
    } cases[] = {
        {"", {false, "4", "7", "****"}},
        // No from: the to and text stored are not read.
        {"屏蔽启用=真\r\n屏蔽左=\r\n屏蔽右=9\r\n屏蔽字符=##\r\n", {true, "4", "7", "****"}},
        {"屏蔽左=3\r\n", {false, "3", "7", "****"}},
        {"屏蔽左=3\r\n屏蔽右=\r\n屏蔽字符=\r\n", {false, "3", "", ""}},
        {"屏蔽启用=假\r\n屏蔽左=a\r\n屏蔽右=b\r\n屏蔽字符=c\r\n", {false, "a", "b", "c"}},
        {"屏蔽启用=1\r\n", {false, "4", "7", "****"}},
        {"屏蔽启用= 真 \r\n", {true, "4", "7", "****"}},
    };
    for (const auto& c : cases) {
        holds(std::string("[zbt]\r\n") + c.lines);
        EXPECT_EQ(settings::readMask(file), c.mask) << c.lines;
    }
}

TEST_F(StoredValuesTest, AMaskWithoutFromValueReadsBackAsTheInitialMask) {
    // Only the switch survives this round trip: the 9 and ## passed in give way to the initial 7
    // and ****.
    settings::writeMask(file, {true, "", "9", "##"});
    EXPECT_EQ(settings::readMask(file), (StoredMask{true, "4", "7", "****"}));
}

TEST_F(StoredValuesTest, TheMaskWriterLeavesTheBytesOfItsFourKeysWrittenInOrder) {
    // One of the four keys already exists and another section follows. 屏蔽右 is therefore replaced
    // where it stands, and the other three are inserted after it, before [yanse].
    const std::string start = gbk("[zbt]\r\n屏蔽右=1\r\n[yanse]\r\n");
    ASSERT_TRUE(platform::writeFile(path, start));
    settings::writeMask(file, {true, "2", "6", gbk("※")});

    const std::string other = dir.file("other.a");
    ASSERT_TRUE(platform::writeFile(other, start));
    // The reference file gets the same four values one writeValue at a time, so the comparison
    // covers both the bytes and the order of keys.
    settings::SettingsFile expected(other);
    expected.writeValue(keys::zbt, keys::maskEnabled, gbk("真"));
    expected.writeValue(keys::zbt, keys::maskFrom, "2");
    expected.writeValue(keys::zbt, keys::maskTo, "6");
    expected.writeValue(keys::zbt, keys::maskText, gbk("※"));
    EXPECT_EQ(text(), platform::readFile(other).value_or("<none>"));
}

TEST(MaskCodec, TakesTheDrawOptionsMask) {
    core::DrawOptions options;
    options.maskEnabled = true;
    // Three different values make any mix-up between the fields visible.
    options.maskFrom = "1";
    options.maskTo = "2";
    options.maskText = "3";
    EXPECT_EQ(settings::maskOf(options), (StoredMask{true, "1", "2", "3"}));
    const auto values = settings::maskValues(settings::maskOf(options));
    // This is the order in which the keys reach the file when none of them exists yet.
    const keys::Name order[] = {keys::maskEnabled, keys::maskFrom, keys::maskTo, keys::maskText};
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].first, order[i]);
    }
    EXPECT_EQ(values[0].second, gbk("真"));
}

} // namespace
