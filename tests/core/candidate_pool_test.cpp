#include "core/candidate_pool.h"

#include "core/candidate_list_load.h"
#include "fakes.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// The end of the list is looked for in runs of bytes: the byte that ends it must count
// wherever it falls, at a run's edge too.
TEST(LoadPool, ATerminatorFarIntoTheListEndsItThere) {
    for (const char terminator : {'\0', '\x1A'}) {
        for (const std::size_t at : {253u, 254u, 255u, 256u, 509u, 510u, 511u, 1000u}) {
            std::string list;
            Lines expected;
            while (list.size() < 1100) {
                const std::string entry = "n" + std::to_string(list.size());
                const std::size_t start = list.size();
                list += entry + "\r\n";
                if (list.size() <= at) {
                    expected.push_back(entry);
                } else if (start < at) {
                    // The cut line keeps what lies before the terminator, a CR included: its
                    // LF is gone.
                    expected.push_back(list.substr(start, at - start));
                }
            }
            list[at] = terminator;
            EXPECT_EQ(load(list), expected) << "at " << at;
        }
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
TEST(ExpectedEntries, OnePerLineFeedAndOneMore) {
    EXPECT_EQ(core::expectedEntries(""), 1u);
    EXPECT_EQ(core::expectedEntries("a"), 1u);
    EXPECT_EQ(core::expectedEntries("a\r\nb\r\n"), 3u);
    // Line feeds on both sides of the counting runs' edges, in lists of every length near them.
    for (std::size_t size : {239u, 240u, 241u, 479u, 480u, 481u, 5000u}) {
        std::string bytes(size, 'x');
        std::size_t feeds = 0;
        for (std::size_t i = 0; i < size; i += 1 + i % 7) {
            bytes[i] = '\n';
            ++feeds;
        }
        EXPECT_EQ(core::expectedEntries(bytes), feeds + 1) << size;
    }
    EXPECT_EQ(core::expectedEntries(std::string(1000, '\n')), 1001u);
}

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

// A list of `n` distinct entries of varying length, and the same entries as a plain vector.
std::pair<std::string, Lines> numberedList(std::size_t n) {
    std::string list;
    Lines model;
    for (std::size_t i = 0; i < n; ++i) {
        model.push_back(std::string(i % 3, '#') + std::to_string(i));
        list += model.back() + "\r\n";
    }
    return {list, model};
}

// Live entries are kept in blocks of 64: removals on both sides of the block edges, and of
// whole blocks, must keep the order and the indices of everything else.
TEST(CandidatePool, RemovalsAcrossBlockEdgesKeepTheOrder) {
    const std::vector<std::vector<std::size_t>> cases = {
        {63, 63, 63},         // the last of block 0, then the first two of block 1
        {64, 63},             // first of block 1, then last of block 0
        {0, 126, 62},         // ends of block 0 and of block 1
        {128, 127, 127, 126}, // the last partial block, from its front
        {199, 198, 197},      // from the very end
        {64, 64, 64, 64, 64}, // into block 1 repeatedly
    };
    for (const std::vector<std::size_t>& removals : cases) {
        auto [list, model] = numberedList(200);
        core::CandidatePool pool;
        pool.loadPool(list);
        for (std::size_t index : removals) {
            pool.removeAt(index);
            model.erase(model.begin() + static_cast<long>(index));
        }
        EXPECT_EQ(entries(pool), model) << "first removal at " << removals.front();
    }
    // A whole block gone: the index runs straight from block 0 into block 2.
    auto [list, model] = numberedList(200);
    core::CandidatePool pool;
    pool.loadPool(list);
    for (int i = 0; i < 64; ++i) {
        pool.removeAt(64);
    }
    model.erase(model.begin() + 64, model.begin() + 128);
    EXPECT_EQ(entries(pool), model);
    EXPECT_EQ(pool.at(63), model[63]);
    EXPECT_EQ(pool.at(64), model[64]);
}

TEST(CandidatePool, RemovingEverythingLeavesAnEmptyPool) {
    for (const std::size_t size : {1u, 64u, 65u, 200u}) {
        for (const bool fromTheFront : {true, false}) {
            auto [list, model] = numberedList(size);
            core::CandidatePool pool;
            pool.loadPool(list);
            while (pool.count() > 0) {
                pool.removeAt(fromTheFront ? 0 : pool.count() - 1);
            }
            EXPECT_EQ(pool.at(0), "") << size;
            pool.removeAt(0);
            EXPECT_EQ(pool.count(), 0u) << size;
            EXPECT_FALSE(pool.removeFirst(model.front())) << size;
        }
    }
    auto [list, model] = numberedList(130);
    std::string progress;
    for (const std::string& entry : model) {
        progress += entry + "\r\n";
    }
    core::CandidatePool pool;
    pool.loadPool(list);
    core::removeDrawn(pool, progress, false);
    EXPECT_EQ(pool.count(), 0u);
    EXPECT_EQ(pool.at(0), "");
}

// Random removals by index and by text, with random reads in between, against a plain vector,
// on sizes around the block size.
TEST(CandidatePool, ReadsFollowRandomRemovalsLikeAPlainVector) {
    std::mt19937 random(20240611);
    for (const std::size_t size : {1u, 2u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 4099u}) {
        auto [list, model] = numberedList(size);
        core::CandidatePool pool;
        pool.loadPool(list);
        while (!model.empty()) {
            const std::size_t index = random() % model.size();
            if (random() % 4 == 0) {
                const std::string text = model[index];
                ASSERT_TRUE(pool.removeFirst(text)) << size << " " << text;
            } else {
                ASSERT_EQ(pool.at(index), model[index]) << size;
                pool.removeAt(index);
            }
            model.erase(model.begin() + static_cast<long>(index));
            ASSERT_EQ(pool.count(), model.size());
            for (int probe = 0; probe < 3 && !model.empty(); ++probe) {
                const std::size_t at = random() % model.size();
                ASSERT_EQ(pool.at(at), model[at]) << size << " at " << at;
            }
        }
        EXPECT_EQ(entries(pool), model) << size;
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

// The resume removes all lines in one walk of the pool; it must leave exactly what the rule
// "each line removes the first remaining equal entry" leaves, duplicates on both sides
// included, also in a pool that already has holes.
TEST(RemoveDrawn, MatchesTheLineByLineRuleOnDuplicates) {
    std::mt19937 random(7);
    const Lines words = {"a", "b", "c", "ab", " a", "a ", G("张三"), "\t"};
    for (int round = 0; round < 40; ++round) {
        std::string list;
        Lines model;
        const std::size_t size = 1 + random() % 300;
        for (std::size_t i = 0; i < size; ++i) {
            model.push_back(words[random() % words.size()]);
            list += model.back() + "\n";
        }
        core::CandidatePool pool;
        pool.loadPool(list);
        for (int hole = 0; hole < round % 5 && !model.empty(); ++hole) {
            const std::size_t index = random() % model.size();
            pool.removeAt(index);
            model.erase(model.begin() + static_cast<long>(index));
        }
        // Progress lines: pool words (often repeated) and texts that are not in the pool.
        std::string progress;
        const std::size_t lines = random() % 60;
        for (std::size_t i = 0; i < lines; ++i) {
            const bool absent = random() % 6 == 0;
            const std::string line =
                absent ? "zz" + std::to_string(i % 3) : words[random() % words.size()];
            progress += line;
            if (i + 1 < lines || random() % 2 == 0) {
                progress += "\r\n";
            }
            const auto first = std::find(model.begin(), model.end(), line);
            if (first != model.end()) {
                model.erase(first);
            }
        }
        core::removeDrawn(pool, progress, false);
        EXPECT_EQ(entries(pool), model) << "round " << round;
        EXPECT_EQ(pool.count(), model.size());
    }
}

// The pre-pass that sizes the pool counts in runs of a few hundred bytes: a list that ends
// (NUL or Ctrl-Z) at any place across several runs, with CR LF and LF lines, gives the lines
// before that place.
TEST(LoadPool, AListEndsAtItsFirstNulOrCtrlZWhereverItIs) {
    std::string list;
    for (int i = 0; list.size() < 1000; ++i) {
        list += "n" + std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
    }
    for (const char stop : {'\0', '\x1A'}) {
        for (std::size_t at = 0; at <= list.size(); ++at) {
            std::string bytes = list;
            bytes.insert(at, 1, stop);
            bytes += "after\r\n";
            Lines expected;
            std::size_t pos = 0;
            while (pos < at) {
                std::size_t end = std::min(list.find('\n', pos), at);
                std::string line = list.substr(pos, end - pos);
                if (end < at && !line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                if (!line.empty()) {
                    expected.push_back(line);
                }
                pos = end + 1;
            }
            ASSERT_EQ(load(bytes), expected) << "stop " << int(stop) << " at " << at;
        }
    }
}

struct EncodingCase {
    const char* what;
    std::string bytes;
    std::string expected;
};

std::vector<EncodingCase> encodingCases() {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string twoNames = "张三\r\n李四\r\n";
    return {
        {"two UTF-8 names of two characters", twoNames, G(twoNames)},
        {"the same with a byte-order mark", bom + twoNames, G(twoNames)},
        {"one UTF-8 name with a mark", bom + "张三\r\n", G("张三\r\n")},
        {"UTF-8 beside ASCII numbers", "1001 王小明\r\n1002 赵六\r\n",
         G("1001 王小明\r\n1002 赵六\r\n")},
        {"UTF-8 with a character outside GBK", "𠮷野家\r\n赵六\r\n", G("𠮷野家\r\n赵六\r\n")},
        {"ASCII with a mark loses the mark", bom + "1001\r\n", "1001\r\n"},
        {"ASCII alone", "1001\r\n", "1001\r\n"},
        {"empty", "", ""},
        {"GBK 陆露 (C2 BD C2 B6) is valid UTF-8 by chance", G("陆露\r\n"), G("陆露\r\n")},
        {"GBK 陆露 among numbers", G("1001\r\n陆露\r\n1002\r\n"), G("1001\r\n陆露\r\n1002\r\n")},
        {"GBK that is not UTF-8", G(twoNames), G(twoNames)},
        {"GBK after a mark is not UTF-8: untouched", bom + G(twoNames), bom + G(twoNames)},
        // Three characters of three bytes are still within what GBK forms by chance.
        {"one UTF-8 name of three characters without a mark", "王小明\r\n", "王小明\r\n"},
    };
}

TEST(CandidateListAsGbk, ConvertsOnlyWhatIsSurelyUtf8) {
    for (const auto& c : encodingCases()) {
        EXPECT_EQ(core::candidateListAsGbk(c.bytes), c.expected) << c.what;
    }
}

TEST(LoadCandidateList, LoadsByTheEncodingRuleAndDigestsTheBytesAsRead) {
    for (const auto& c : encodingCases()) {
        core::CandidatePool expected;
        expected.loadPool(c.expected);
        const core::LoadedList loaded = core::loadCandidateList(c.bytes);
        EXPECT_EQ(entries(loaded.pool), entries(expected)) << c.what;
    }
    // The digest is of the file's bytes, mark and UTF-8 included, not of the pool's GBK.
    EXPECT_EQ(core::loadCandidateList("\xEF\xBB\xBF张三\r\n李四\r\n").sha256,
              "b00732af29bfb1db21c51246dd47f5115635e1cd11c6b37a49df98df1c1d0d1a");
}

TEST(CandidateListAsGbk, GbkNamesThatAreValidUtf8StayUnchanged) {
    // GBK characters whose two bytes are a lead C2-DF and a continuation byte pair up into
    // two-byte UTF-8 sequences; lists of them must never be converted.
    const std::vector<std::string> names = {"陆露", "郑伟\r\n谢强\r\n陆露\r\n", "谭露\r\n郑英\r\n"};
    for (const auto& name : names) {
        const std::string gbk = G(name);
        ASSERT_TRUE(platform::isUtf8(gbk)) << name;
        EXPECT_EQ(core::candidateListAsGbk(gbk), gbk) << name;
    }
}

} // namespace
