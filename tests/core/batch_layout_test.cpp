#include "core/batch_layout.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using coretest::G;

std::string layout(int count, int columns) {
    static const std::vector<std::string> names = {"e1", "e2", "e3", "e4", "e5", "e6", "e7"};
    std::vector<std::string_view> entries(names.begin(), names.begin() + count);
    return core::layoutBatch(entries, columns);
}

struct LayoutCase {
    int count, columns;
    const char* text;
};

TEST(LayoutBatch, JoinsEntriesIntoLinesOfColumns) {
    const LayoutCase cases[] = {
        {7, 3, "e1    e2    e3\r\ne4    e5    e6\r\ne7"},
        {6, 3, "e1    e2    e3\r\ne4    e5    e6\r\n"},
        {3, 2, "e1    e2\r\ne3"},
        {4, 2, "e1    e2\r\ne3    e4\r\n"},
        {3, 1, "e1\r\ne2\r\ne3\r\n"},
        {3, 0, "e1\r\ne2\r\ne3\r\n"}, // below one column counts as one
        {2, -4, "e1\r\ne2\r\n"},
        {2, 5, "e1    e2"},
        {0, 3, ""},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(layout(c.count, c.columns), c.text) << c.count << " in " << c.columns;
    }
}

struct MaskCase {
    const char* from;
    const char* to;
    const char* text;
    const char* winner; // UTF-8
    const char* shown;  // UTF-8
};

TEST(MaskForDisplay, ReplacesTheChosenBytes) {
    const MaskCase cases[] = {
        {"4", "7", "****", "13812345678", "138****5678"},
        {"4", "7", "****", "123", "123****"},             // shorter than the start: appended
        {"4", "7", "****", "12345", "123****"},           // the text ends first
        {"7", "4", "**", "13812345678", "138123**45678"}, // nothing removed
        {"1", "1", "#", "abc", "#bc"},
        {"0", "2", "#", "abcd", "#d"},                      // start before the text: at 0, count 3
        {"-5", "1", "#", "abc", "#"},                       // start at 0, count 7: all of it
        {"2", "3.9", "-", "abcdef", "a-def"},               // count 2.9 truncated to 2
        {"４", "７", "****", "13812345678", "138****5678"}, // full-width numbers
        {"abc", "", "X", "abc", "Xbc"},                     // from 0: start 0, count 1
        {"4", "7", "", "13812345678", "1385678"},
        // Absurd positions: the start stays within the text, the count within what is left.
        {"99999999999", "99999999999", "*", "abc", "abc*"},
        {"-99999999999", "99999999999", "#", "abc", "#"},
        {"1e999", "1e999", "#", "abc", "abc#"}, // infinity less infinity removes nothing
        {"1", "1e999", "#", "abc", "#"},
    };
    for (const MaskCase& c : cases) {
        core::DrawOptions options;
        options.maskFrom = G(c.from);
        options.maskTo = G(c.to);
        options.maskText = G(c.text);
        EXPECT_EQ(core::maskForDisplay(G(c.winner), options), G(c.shown))
            << c.from << ".." << c.to << " on " << c.winner;
    }
}

// A byte range that touches half of a Chinese character masks the whole character: the
// stage never shows a half character.
TEST(MaskForDisplay, MasksWholeCharacters) {
    const MaskCase cases[] = {
        {"3", "3", "*", "张三", "张*"}, // the first byte of 三
        {"2", "2", "*", "张三", "*三"}, // the second byte of 张
        {"2", "3", "*", "张三", "*"},   // half of each
        {"4", "7", "****", "供应链管理部 邵欣浩", "供****理部 邵欣浩"},
        {"3", "3", "#", "a张b", "a#b"},   // 张 is bytes 2 and 3
        {"3", "2", "#", "张三", "张#三"}, // nothing removed, at a boundary
        {"2", "1", "#", "张三", "#张三"}, // nothing removed, inside 张: before it
        {"1", "99", "#", "张三", "#"},
        {"4", "7", "****", "13812345678", "138****5678"}, // single bytes as before
    };
    for (const MaskCase& c : cases) {
        core::DrawOptions options;
        options.maskFrom = G(c.from);
        options.maskTo = G(c.to);
        options.maskText = G(c.text);
        EXPECT_EQ(core::maskForDisplay(G(c.winner), options), G(c.shown))
            << c.from << ".." << c.to << " on " << c.winner;
    }
    // A lead byte at the very end has no second byte: it stands alone.
    core::DrawOptions options;
    options.maskFrom = "3";
    options.maskTo = "3";
    options.maskText = "*";
    EXPECT_EQ(core::maskForDisplay(G("张") + "\xB0", options), G("张*"));
}

struct SplitCase {
    const char* text;
    std::vector<std::string> entries;
    int columns;
    bool endsWithBreak;
};

// Read back, a batch's text gives the entries and columns it was laid out from.
TEST(SplitBatch, ReadsBackEntriesAndColumns) {
    const SplitCase cases[] = {
        {"e1    e2    e3\r\ne4    e5    e6\r\ne7",
         {"e1", "e2", "e3", "e4", "e5", "e6", "e7"},
         3,
         false},
        {"e1    e2\r\ne3    e4\r\n", {"e1", "e2", "e3", "e4"}, 2, true},
        {"e1\r\n", {"e1"}, 1, true},
        {"e1    e2", {"e1", "e2"}, 2, false},
        // Single spaces belong to the entry.
        {"市场营销部 吴晨 000033    供应链管理部 邵欣浩 000034\r\n",
         {"市场营销部 吴晨 000033", "供应链管理部 邵欣浩 000034"},
         2,
         true},
        {"", {}, 1, false},
    };
    for (const SplitCase& c : cases) {
        const std::string text = G(c.text);
        const core::BatchEntries batch = core::splitBatch(text);
        std::vector<std::string> entries(batch.entries.begin(), batch.entries.end());
        std::vector<std::string> expected;
        for (const std::string& entry : c.entries) {
            expected.push_back(G(entry));
        }
        EXPECT_EQ(entries, expected) << c.text;
        EXPECT_EQ(batch.columns, c.columns) << c.text;
        EXPECT_EQ(batch.endsWithBreak, c.endsWithBreak) << c.text;
        // A last line shorter than the columns reads as its own count when it is the only one.
        if (text.find("\r\n") != std::string::npos) {
            EXPECT_EQ(core::layoutBatch(batch.entries, batch.columns), text) << c.text;
        }
    }
}

} // namespace
