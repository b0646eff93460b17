#include "core/candidate_pool.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using coretest::G;

std::vector<std::string> entries(const core::CandidatePool& pool) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pool.count(); ++i) {
        out.emplace_back(pool.at(i));
    }
    return out;
}

std::vector<std::string> load(std::string_view bytes) {
    core::CandidatePool pool;
    pool.loadPool(bytes);
    return entries(pool);
}

using Lines = std::vector<std::string>;

struct ListCase {
    const char* what;
    std::string bytes;
    Lines expected;
};

TEST(LoadPool, SplitsLinesAndSkipsBlankOnes) {
    const std::vector<ListCase> cases = {
        {"name, empty, two spaces, full-width space, name with a leading space",
         G("张三\r\n\r\n  \r\n　\r\n 李四\r\n"),
         {G("张三"), G(" 李四")}},
        {"LF line ends", G("张三\n\n  \n　\n 李四\n"), {G("张三"), G(" 李四")}},
        {"last line without an end", "1001\n1002", {"1001", "1002"}},
        {"spaces around an entry are kept", "  x  \n", {"  x  "}},
        {"a tab is not blank", "\t\n", {"\t"}},
        {"three bytes of A1 are not blank", "\xA1\xA1\xA1\n", {"\xA1\xA1\xA1"}},
        {"duplicates stay separate entries", "a\na\n", {"a", "a"}},
        {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"only CR before LF is dropped", "a\r\r\n", {"a\r"}},
        {"NUL ends the list", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"NUL at a line start", std::string("a\n\0b\n", 5), {"a"}},
        {"Ctrl-Z ends the list",
         "a\nb\x1A"
         "c\nd\n",
         {"a", "b"}},
        {"trail bytes that read as ASCII", G("丄\n乗\n亅|\n"), {G("丄"), G("乗"), G("亅|")}},
        {"a lone lead byte before LF leaves the LF a line end", "ab\x81\ncd\n", {"ab\x81", "cd"}},
        {"a lone lead byte before CR LF", "ab\x81\r\ncd", {"ab\x81", "cd"}},
        {"empty list", "", {}},
        {"only blank lines", "\r\n \r\n\xA1\xA1\r\n", {}},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(load(c.bytes), c.expected) << c.what;
    }
}

TEST(LoadPool, ReportsProgressEvery65536EntriesAndAtTheEnd) {
    std::string list;
    for (int i = 0; i < 2 * 65536 + 5; ++i) {
        list += "x\n";
    }
    core::CandidatePool pool;
    std::vector<std::size_t> reports;
    pool.loadPool(list, [&](std::size_t n) { reports.push_back(n); });
    EXPECT_EQ(reports, (std::vector<std::size_t>{65536, 131072, 131077}));
    EXPECT_EQ(pool.count(), 131077u);
}

TEST(LoadPool, ReplacesThePreviousContent) {
    core::CandidatePool pool;
    pool.loadPool("a\nb\nc\n");
    pool.removeAt(1);
    pool.loadPool("x\ny\n");
    EXPECT_EQ(entries(pool), (Lines{"x", "y"}));
}

// Removals at pseudo-random indices, checked entry by entry against a plain vector.
TEST(CandidatePool, IndexingFollowsRemovalsFromTheMiddle) {
    std::string list;
    Lines model;
    for (int i = 0; i < 1000; ++i) {
        model.push_back("e" + std::to_string(i));
        list += model.back() + "\r\n";
    }
    core::CandidatePool pool;
    pool.loadPool(list);
    std::uint32_t state = 12345;
    while (!model.empty()) {
        state = state * 1103515245u + 12345u;
        const std::size_t index = (state >> 8) % model.size();
        ASSERT_EQ(pool.at(index), model[index]);
        pool.removeAt(index);
        model.erase(model.begin() + static_cast<long>(index));
        ASSERT_EQ(pool.count(), model.size());
        if (model.size() % 97 == 0) {
            ASSERT_EQ(entries(pool), model);
        }
    }
}

TEST(CandidatePool, OutOfRangeIndexReadsNothingAndRemovesNothing) {
    core::CandidatePool pool;
    pool.loadPool("a\nb\n");
    EXPECT_EQ(pool.at(2), "");
    pool.removeAt(2);
    EXPECT_EQ(entries(pool), (Lines{"a", "b"}));
}

TEST(CandidatePool, RemoveFirstTakesTheFirstEqualEntryOnly) {
    core::CandidatePool pool;
    pool.loadPool("a\nb\na\nB\n");
    EXPECT_TRUE(pool.removeFirst("a"));
    EXPECT_EQ(entries(pool), (Lines{"b", "a", "B"}));
    EXPECT_FALSE(pool.removeFirst("c"));
    EXPECT_FALSE(pool.removeFirst(" b")); // no trimming
    EXPECT_TRUE(pool.removeFirst("B"));   // case-sensitive
    EXPECT_EQ(entries(pool), (Lines{"b", "a"}));
}

struct DrawnCase {
    const char* what;
    const char* progress;
    bool allowRepeats;
    Lines expected;
};

TEST(RemoveDrawn, EachProgressLineRemovesOneEqualEntry) {
    const std::vector<DrawnCase> cases = {
        {"listed twice, held three times", "x\r\nx\r\n", false, {"a", "b", "x"}},
        {"repeats allowed", "x\r\na\r\n", true, {"x", "a", "x", "b", "x"}},
        {"a line not in the pool", "zz\r\n", false, {"x", "a", "x", "b", "x"}},
        {"last line without CR LF", "a\r\nb", false, {"x", "x", "x"}},
        {"LF alone is not a line end", "a\nb\r\n", false, {"x", "a", "x", "b", "x"}},
        {"empty progress", "", false, {"x", "a", "x", "b", "x"}},
    };
    for (const DrawnCase& c : cases) {
        core::CandidatePool pool;
        pool.loadPool("x\na\nx\nb\nx\n");
        core::removeDrawn(pool, c.progress, c.allowRepeats);
        EXPECT_EQ(entries(pool), c.expected) << c.what;
    }
}

TEST(CandidateListAsGbk, ConvertsUtf8ListsAndLeavesGbkAlone) {
    const std::string utf8 = "张三\r\n李四\r\n";
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(core::candidateListAsGbk(utf8), G(utf8));
    EXPECT_EQ(core::candidateListAsGbk(bom + utf8), G(utf8));
    EXPECT_EQ(core::candidateListAsGbk(bom + "1001\r\n"), "1001\r\n");
    EXPECT_EQ(core::candidateListAsGbk("1001\r\n"), "1001\r\n");
    EXPECT_EQ(core::candidateListAsGbk(G(utf8)), G(utf8));
    EXPECT_EQ(core::candidateListAsGbk(""), "");
    // Not valid UTF-8 after the mark: taken as GBK, untouched.
    EXPECT_EQ(core::candidateListAsGbk(bom + G(utf8)), bom + G(utf8));
}

} // namespace
