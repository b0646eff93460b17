/*
 * Exercises the list of people in memory: looking up typed text, marking entries as checked in,
 * and adding or withdrawing registered ones. Text is split into parts at spaces, and an entry
 * matches when it has each typed part whole. Entries are addressed by their index in the list,
 * which find, add and the marking calls share, so indexes must stay put while entries come and go.
 */
#include "checkin/roster.h"

#include <gtest/gtest.h>

namespace {

using checkin::Match;
using checkin::Roster;

// The cases below use these positions: 0 and 2 share the name 张三, 3 is 王五 alone while 4 has it as
// a part, and 6 has three parts because of the space inside the name.
Roster sample() {
    return Roster({"1001 张三", "1002 李四", "1003 张三", "王五", "1004 王五", "13812345678",
                   "1005 赵 六", "<b>粗</b>"});
}

// \xE3\x80\x80 is the UTF-8 form of the ideographic space U+3000, which Chinese input methods
// type.
TEST(Trimmed, DropsSpacesOfBothKindsAtBothEnds) {
    EXPECT_EQ(checkin::trimmed("  \t张三\xE3\x80\x80 \r\n"), "张三");
    EXPECT_EQ(checkin::trimmed("1001 张三"), "1001 张三");
    EXPECT_EQ(checkin::trimmed(" \xE3\x80\x80 "), "");
}

TEST(RosterFind, TableOfTypedTexts) {
    const Roster roster = sample();
    struct Case {
        const char* typed;
        Match::Kind kind;
        std::size_t index;
    };
    // "1001 李四" finds nobody, although each part exists, because both must be in one entry. The
    // order of the parts does not matter.
    const Case cases[] = {
        {"1001 张三", Match::Kind::Found, 0},
        {"  1001   张三 ", Match::Kind::Found, 0}, // parts, whatever the spacing
        {"1001", Match::Kind::Found, 0},
        {"张三 1001", Match::Kind::Found, 0},
        {"1001\xE3\x80\x80张三", Match::Kind::Found, 0},
        {"李四", Match::Kind::Found, 1},
        {"张三", Match::Kind::Several, 0},
        {"王五", Match::Kind::Found, 3}, // the entry that equals the text wins
        {"1004", Match::Kind::Found, 4},
        {"13812345678", Match::Kind::Found, 5},
        {"1381234567", Match::Kind::None, 0}, // a part is matched whole, never a prefix
        {"张", Match::Kind::None, 0},
        {"1001 李四", Match::Kind::None, 0},
        {"赵", Match::Kind::Found, 6},
        {"<b>粗</b>", Match::Kind::Found, 7},
        {"", Match::Kind::None, 0},
        {"   ", Match::Kind::None, 0},
    };
    for (const Case& c : cases) {
        const Match m = roster.find(c.typed);
        EXPECT_EQ(m.kind, c.kind) << c.typed;
        // For None and Several the 0 in the table is a filler, so the index is not compared.
        if (c.kind == Match::Kind::Found) {
            EXPECT_EQ(m.index, c.index) << c.typed;
        }
    }
}

// An exact match wins only when it is unique; two equal entries stay ambiguous.
TEST(RosterFind, DuplicateEntriesAreSeveral) {
    const Roster roster({"张三", "张三"});
    EXPECT_EQ(roster.find("张三").kind, Match::Kind::Several);
}

TEST(RosterState, MarksCountsAndRestoresDuplicatesOneByOne) {
    Roster roster({"张三", "李四", "张三"});
    // Marking goes by text and takes the first equal entry still unmarked: t1 lands on index 0, t2
    // on index 2, and the third call finds none left.
    EXPECT_TRUE(roster.markFirstUnchecked("张三", "t1"));
    EXPECT_TRUE(roster.markFirstUnchecked("张三", "t2"));
    EXPECT_FALSE(roster.markFirstUnchecked("张三", "t3"));
    EXPECT_FALSE(roster.markFirstUnchecked("王五", "t4"));
    EXPECT_EQ(roster.checkedInCount(), 2u);
    EXPECT_EQ(roster.checkedInEntries(), (std::vector<std::string>{"张三", "张三"}));
    EXPECT_EQ(*roster.checkedInAt(2), "t2");
    // Unmarking goes by index, so the twin at index 2 keeps its mark and the count drops from 2 to
    // 1.
    roster.unmark(0);
    EXPECT_EQ(roster.checkedInCount(), 1u);
    EXPECT_FALSE(roster.checkedInAt(0).has_value());
}

} // namespace

TEST(RosterFind, SeveralNameTheirEntriesInTheListsOrder) {
    EXPECT_EQ(sample().find("张三").several, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(sample().find("王五").several, std::vector<std::size_t>{}); // 王五 itself wins
    EXPECT_EQ(sample().find("1001").several, std::vector<std::size_t>{});
}

// The sample's 8 entries grow to 10 and drop to 9, with the second withdrawal having no effect.
// Withdrawing a checked-in entry takes its mark out of the count as well. The entry added later
// keeps the index that add returned, so an index may be as large as size() and must not be checked
// against it.
TEST(RosterRegistration, AWithdrawnEntryIsFoundAndCountedNoMore) {
    Roster roster = sample();
    const std::size_t added = roster.add("孙七 1006");
    const std::size_t later = roster.add("周八");
    roster.markCheckedIn(added, "t");
    EXPECT_EQ(roster.size(), 10u);
    roster.withdraw(added);
    roster.withdraw(added); // once is enough
    EXPECT_EQ(roster.size(), 9u);
    EXPECT_EQ(roster.checkedInCount(), 0u);
    EXPECT_TRUE(roster.checkedInEntries().empty());
    for (const char* typed : {"孙七 1006", "孙七", "1006"}) {
        EXPECT_EQ(roster.find(typed).kind, Match::Kind::None) << typed;
    }
    EXPECT_FALSE(roster.markFirstUnchecked("孙七 1006", "t"));
    EXPECT_FALSE(roster.sharesAPart("孙七"));
    const Match other = roster.find("周八");
    EXPECT_EQ(other.kind, Match::Kind::Found);
    EXPECT_EQ(other.index, later);
}

// One common part is enough here, unlike find, which needs them all: "钱九 1002" shares 1002 with
// 李四's entry. Parts are again compared whole, so 张 shares nothing while 赵 does.
TEST(RosterRegistration, ANameSharingAnEntrysPart) {
    const Roster roster = sample();
    const struct {
        const char* text;
        bool shares;
    } cases[] = {
        {"张三 钱九", true}, {"钱九 1002", true}, {"钱九", false}, {"钱 九", false},
        {"赵", true},        {"张", false},       {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roster.sharesAPart(c.text), c.shares) << c.text;
    }
}
