// The replay's pool against the program's own: a pool loaded afresh at every start and
// core::removeDrawn on resume must leave, start after start, exactly what rewinding and the
// indexed removal leave.
#include "core/rewindable_pool.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using coretest::G;
using Lines = std::vector<std::string>;

template <typename Pool> Lines entries(const Pool& pool) {
    Lines out;
    for (std::size_t i = 0; i < pool.count(); ++i) {
        out.emplace_back(pool.at(i));
    }
    return out;
}

core::CandidatePool loaded(const std::string& list) {
    core::CandidatePool pool;
    pool.loadPool(list);
    return pool;
}

// Random evenings on lists full of duplicates (and of blank lines, which are no places): each
// start rewinds (the program reloads), resumes a progress of live, drawn and absent texts,
// some of them repeated, with repeats allowed or not, then draws a few at random indices.
TEST(RewindablePool, EveryStartLeavesWhatAFreshLoadAndRemoveDrawnLeave) {
    std::mt19937 random(26);
    const Lines words = {"a", "b", "ab", " a", G("张三"), G("李四"), "\t", "  "};
    for (int evening = 0; evening < 60; ++evening) {
        SCOPED_TRACE(evening);
        std::string list;
        const std::size_t size = 1 + random() % (evening < 30 ? 40 : 400);
        for (std::size_t i = 0; i < size; ++i) {
            list += words[random() % words.size()] + (random() % 3 == 0 ? "\r\n" : "\n");
        }
        core::RewindablePool replay(loaded(list));
        core::CandidatePool program;
        std::string progress;
        for (int start = 0; start < 8; ++start) {
            SCOPED_TRACE(start);
            replay.rewind();
            program.loadPool(list);
            ASSERT_EQ(entries(replay), entries(program));

            // Mostly the last progress and a few lines more, as a chain of resumes reads it,
            // sometimes after a last line without its CR LF.
            if (random() % 4 == 0) {
                progress.clear();
            }
            const std::size_t lines = random() % 30;
            for (std::size_t i = 0; i < lines; ++i) {
                progress += random() % 5 == 0 ? "zz" : words[random() % words.size()];
                if (i + 1 < lines || random() % 2 == 0) {
                    progress += "\r\n";
                }
            }
            const bool repeats = random() % 4 == 0;
            replay.removeDrawn(progress, repeats);
            core::removeDrawn(program, progress, repeats);
            ASSERT_EQ(entries(replay), entries(program)) << progress;

            for (std::size_t draw = random() % 6; draw > 0 && program.count() > 0; --draw) {
                const std::size_t index = random() % program.count();
                replay.removeAt(index);
                program.removeAt(index);
            }
            ASSERT_EQ(entries(replay), entries(program));
            // A second removal on a pool with holes, as a resume right after draws would be.
            replay.removeDrawn(progress, false);
            core::removeDrawn(program, progress, false);
            ASSERT_EQ(entries(replay), entries(program));
        }
    }
}

TEST(RewindablePool, TakesOutTheFirstEqualEntriesAndRewindsToTheWholeList) {
    const struct {
        const char* what;
        std::string progress;
        bool repeats;
        Lines expected;
    } cases[] = {
        {"a text listed twice takes its first two places", "x\r\nx\r\n", false, {"a", "b", "x"}},
        {"more lines than places", "b\r\nb\r\nb\r\n", false, {"x", "a", "x", "x"}},
        {"repeats allowed", "x\r\na\r\n", true, {"x", "a", "x", "b", "x"}},
        {"absent text", "zz\r\n", false, {"x", "a", "x", "b", "x"}},
        {"last line without CR LF", "a\r\nb", false, {"x", "x", "x"}},
        {"empty progress", "", false, {"x", "a", "x", "b", "x"}},
    };
    core::RewindablePool pool(loaded("x\na\nx\nb\nx\n"));
    for (const auto& c : cases) {
        pool.removeDrawn(c.progress, c.repeats);
        EXPECT_EQ(entries(pool), c.expected) << c.what;
        pool.removeAt(0);
        pool.rewind();
        EXPECT_EQ(entries(pool), (Lines{"x", "a", "x", "b", "x"})) << c.what;
    }
    core::RewindablePool empty(loaded("\n  \n"));
    empty.removeDrawn("a\r\n", false);
    empty.removeAt(0);
    empty.rewind();
    EXPECT_EQ(empty.count(), 0u);
}

} // namespace
