/*
 * Drives core::DrawCycle through whole presses with fakes around it, so that minutes of timers
 * pass without waiting. A test changes the shared DrawSession, calls start(), stop() and the timer
 * callbacks, then checks the session, the state and what the fakes received. The fakes write their
 * calls into one common journal, which is how the order of saving, sound and display is tested. A
 * normal press goes from start() through scrolling frames to stop(); the next frameDue() draws and
 * saves the final batch, and fireworks may follow before the cycle is Idle again.
 */
#include "core/draw_cycle.h"

#include "core/number_text.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>

namespace {

using core::CycleState;
using coretest::G;
using coretest::U;

// Starts with eight entries and 一等奖, at index 1, chosen with a quota of 3. The tests override what
// they need before they call start().
class DrawCycleTest : public ::testing::Test {
  protected:
    DrawCycleTest() {
        // The quota is set before the level is chosen, as in every test here that changes it. The
        // count per press needs no new choice, because start() takes it from the level.
        s.levels[1].quota = "3";
        s.pool.loadPool("a\nb\nc\nd\ne\nf\ng\nh\n");
        choose("一等奖");
    }

    // Puts the text into the box as well as choosing by it, because start() looks at the box text
    // again.
    void choose(const char* utf8) {
        s.levelBoxText = G(utf8);
        core::selectLevel(s, s.levelBoxText);
    }

    // Fires the stage's timers in the order they fall due, up to the time `until`.
    void runUntil(std::uint32_t until) {
        for (;;) {
            std::optional<std::uint32_t>* next = nullptr;
            for (auto* timer : {&stage.frameDueAt, &stage.autoStopDueAt, &stage.fireworksDueAt}) {
                // Picks the earliest timer that is due. The comparison is strict, so when two fall
                // due together the one listed first wins: a frame before the auto stop, and that
                // before the fireworks.
                if (*timer && **timer <= until && (!next || **timer < **next)) {
                    next = timer;
                }
            }
            if (!next) {
                break;
            }
            // The clock moves to the due time before the callback runs, so a timer armed inside it
            // counts from that moment and not from `until`.
            clock.ms = **next;
            // Cleared before the call, because a frame may arm the next one in the same field;
            // clearing afterwards would erase it and end the scrolling.
            next->reset();
            if (next == &stage.frameDueAt) {
                cycle.frameDue();
            } else if (next == &stage.autoStopDueAt) {
                cycle.stop();
            } else {
                cycle.fireworksDue();
            }
        }
        // Time passes even when no timer was due, so later relative times start from the right
        // point.
        clock.ms = until;
    }

    // Start, Stop after some frames, then every timer until all is quiet.
    void drawOnce() {
        cycle.start();
        // With a frame period of 30 ms, start() shows the first frame and others follow after 30,
        // 60 and 90 ms. The stop comes at 100, and the final batch waits for the frame at 120. The
        // 60000 ms afterwards easily cover the default 4000 ms of fireworks.
        runUntil(clock.ms + 100);
        cycle.stop();
        runUntil(clock.ms + 60000);
    }

    bool journalHas(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    // Gives the first match. An entry that is not there gives journal.size(), a position behind
    // all entries.
    std::size_t journalIndex(const std::string& entry) const {
        return static_cast<std::size_t>(std::find(journal.begin(), journal.end(), entry) -
                                        journal.begin());
    }

    // The order of these members matters. The fakes are built on the journal and the clock, and
    // the cycle refers to all of them, so each must be declared after the objects it is given.
    core::DrawSession s;
    coretest::Journal journal;
    coretest::FakeClock clock;
    coretest::FakeStage stage{journal, clock};
    coretest::FakePrompt prompt{journal};
    coretest::FakeRecords records{journal};
    coretest::FakeAudio audio{journal};
    coretest::FakeSeeds seeds{clock};
    core::DrawCycle cycle{s, stage, prompt, records, audio, "/run", seeds, clock};
};

TEST_F(DrawCycleTest, QuotaOfThreeDrawsThreeCyclesThenRefuses) {
    for (int i = 1; i <= 3; ++i) {
        drawOnce();
        EXPECT_EQ(cycle.state(), CycleState::Idle);
        EXPECT_EQ(s.nextOrdinal, i + 1);
        EXPECT_EQ(s.levels[1].drawnCount, i);
        EXPECT_EQ(records.cycleWrites, i);
        EXPECT_EQ(records.counts[1], i);
        // Without repeats a winner leaves the pool, so the eight entries shrink by one per cycle.
        EXPECT_EQ(s.pool.count(), 8u - i);
    }
    EXPECT_TRUE(prompt.messages.empty());

    cycle.start(); // fourth: the level is full
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], "本奖项抽取完毕");
    EXPECT_EQ(prompt.titles[0], "信息提示");
    // The refusal is also what marks the level finished. That is why the next start gives another
    // message and selectLevel() refuses from then on.
    EXPECT_EQ(s.levels[1].finishedMark, 3);
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(s.rolling);

    cycle.start(); // fifth: the level is finished
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1], "没有本奖项或本奖项已经抽取完毕！");
    EXPECT_EQ(prompt.titles[1], "");
    EXPECT_TRUE(core::selectLevel(s, s.levelBoxText).refused);
    EXPECT_EQ(records.cycleWrites, 3);
}

TEST_F(DrawCycleTest, QuotaOfFiveInBatchesOfThreeDrawsThreeThenTwo) {
    s.levels[1].quota = "5";
    s.levels[1].perDraw = "3";
    choose("一等奖");
    drawOnce();
    EXPECT_EQ(s.nextOrdinal, 4);
    drawOnce();
    // Two places are left of the five, so the second batch is cut from three to two: the next
    // ordinal goes from 1 to 4 to 6, and the pool from 8 to 3.
    EXPECT_EQ(s.nextOrdinal, 6);
    EXPECT_EQ(s.levels[1].drawnCount, 5);
    EXPECT_EQ(s.pool.count(), 3u);
    EXPECT_EQ(std::count(s.results.begin(), s.results.end(), '\n'), 5);
}

TEST_F(DrawCycleTest, AutoStopEndsTheCycleLikeTheStopButton) {
    s.options.autoStopSeconds = "2.5";
    cycle.start();
    EXPECT_TRUE(journalHas("armAutoStop:2500"));
    runUntil(10000);
    // Frames at 0, 30, … 2490; the stop at 2500; the final batch at the frame of 2520.
    EXPECT_EQ(cycle.framesShown(), 84);
    EXPECT_EQ(s.nextOrdinal, 2);
    EXPECT_FALSE(s.rolling);
    EXPECT_LT(journalIndex("stopAll"), journalIndex("playOnce:/run/wav/结束.mp3"));
    // The start button comes back at the stop itself, while the records wait for the frame after
    // it.
    EXPECT_LT(journalIndex("showStart"), journalIndex("writeCycle"));
    EXPECT_EQ(cycle.state(), CycleState::Idle);
}

TEST_F(DrawCycleTest, AutoStopOfZeroOrNoNumberArmsNothing) {
    // Four cycles are drawn, one more than the fixture's quota would allow.
    s.levels[1].quota = "9";
    choose("一等奖");
    for (const char* text : {"0", "abc", "-1", ""}) {
        // Emptied in every round, so that front() below is the first thing this start did.
        journal.clear();
        s.options.autoStopSeconds = text;
        cycle.start();
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [](const std::string& e) { return e.starts_with("armAutoStop"); }),
                  0)
            << text;
        // Exactly "0" leaves the timer alone; a period of 0 or less switches it off.
        EXPECT_EQ(journal.front() == "disarmAutoStop", std::string(text) != "0") << text;
        cycle.stop();
        runUntil(clock.ms + 60000);
    }
}

TEST_F(DrawCycleTest, ARefusedStartStillArmsTheAutoStop) {
    s.options.autoStopSeconds = "1";
    s.levelBoxText.clear();
    cycle.start();
    // The timer is armed before the level is checked, so it can run with no cycle behind it, and
    // stop() has to accept that.
    EXPECT_TRUE(journalHas("armAutoStop:1000"));
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"您没有选择任何奖项，请选择！"}));
    EXPECT_EQ(prompt.titles, (std::vector<std::string>{"信息提示"}));
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(journalHas("showStop"));
    runUntil(5000); // the timer's Stop is harmless
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_EQ(records.cycleWrites, 0);
}

TEST_F(DrawCycleTest, AnEmptyTextMatchingAnUnusedFinishedLevelIsRefusedAsFinished) {
    // The empty box text now equals this level's name. A match with a finished level is reported
    // as such, in place of the message of the previous test that nothing was chosen.
    s.levels[6].name.clear();
    s.levelBoxText.clear();
    cycle.start();
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"没有本奖项或本奖项已经抽取完毕！"}));
}

TEST_F(DrawCycleTest, ScrollFramesShowFullEntriesAndOnlyWinnersAreMasked) {
    s.options.maskEnabled = true;
    s.pool.loadPool("13812345678\n13912345678\n13712345678\n");
    cycle.start();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(stage.winnersText.find('*'), std::string::npos);
        // Eleven digits and the CR LF.
        EXPECT_EQ(stage.winnersText.size(), 13u);
        runUntil(clock.ms + 30);
    }
    cycle.stop();
    runUntil(clock.ms + 30);
    // The fourth to seventh digits are replaced one for one, so 13812345678 becomes 138****5678
    // and the length stays 13. Masking touches the display alone; the results and the progress
    // keep the full number.
    EXPECT_EQ(stage.winnersText.substr(3, 4), "****");
    EXPECT_EQ(stage.winnersText.size(), 13u);
    EXPECT_EQ(s.results.find('*'), std::string::npos);
    EXPECT_EQ(records.progress.find('*'), std::string::npos);
}

TEST_F(DrawCycleTest, FramesPickFromThePoolByTheGenerator) {
    s.levels[1].perDraw = "2";
    s.pool.loadPool("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    // The time of the clock serves as the state of the generator for the scrolling, so a fixed
    // time makes the frame predictable.
    clock.ms = 0; // picks 9 (index 8), then 6 (index 5)
    cycle.start();
    EXPECT_EQ(stage.winnersText, "9\r\n6\r\n");
    EXPECT_TRUE(stage.winnersVisible);
}

// A frame shows each entry at most once while the pool has enough of them; a smaller pool
// repeats entries rather than show fewer.
TEST_F(DrawCycleTest, FramesShowDistinctEntriesWhenThePoolHasEnough) {
    struct Case {
        const char* pool;
        const char* perDraw;
        std::size_t shown;
        bool distinct; // a smaller pool may repeat an entry within a frame
    };
    // With repeats allowed the winners stay in the pool, which keeps its size the same for every
    // frame. The huge quota keeps the level from filling up, and without fireworks each cycle ends
    // Idle, ready for the next case.
    s.options.allowRepeats = true;
    s.options.effectsDisabled = true;
    s.levels[1].quota = "99999999999";
    choose("一等奖");
    for (const Case& c : {Case{"1\n2\n3\n4\n5\n6\n", "6", 6, true}, Case{"1\n2\n3\n", "3", 3, true},
                          Case{"1\n2\n", "5", 5, false}}) {
        s.pool.loadPool(c.pool);
        s.levels[1].perDraw = c.perDraw;
        cycle.start();
        for (int frame = 0; frame < 40; ++frame) {
            // Entries are split at line ends and at the four spaces between columns.
            std::string text = stage.winnersText;
            for (std::size_t at; (at = text.find("    ")) != std::string::npos;) {
                text.replace(at, 4, "\n");
            }
            std::vector<std::string> entries;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                // getline() splits at the line feed and leaves the carriage return on the entry.
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                entries.push_back(line);
            }
            // adjacent_find() sees equal neighbours only, so the entries are sorted first. Six
            // entries in a frame of six leave no room for a repeat: every frame has to show the
            // whole pool.
            std::sort(entries.begin(), entries.end());
            ASSERT_EQ(entries.size(), c.shown) << c.pool << " frame " << frame;
            if (c.distinct) {
                EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end())
                    << c.pool << " frame " << frame;
            }
            clock.ms += 30;
            cycle.frameDue();
        }
        cycle.stop();
        // The stop alone does not finish the cycle; this frame draws the batch, and without it the
        // next case's start() would not begin afresh.
        cycle.frameDue();
    }
}

TEST_F(DrawCycleTest, StartSetsUpTheCycleAndShowsTheFirstFrameAtOnce) {
    s.levels[1].perDraw = "2";
    s.levels[1].columns = "2";
    // A text left from an earlier batch, to show that start() clears it.
    stage.congratulation = "old";
    cycle.start();
    EXPECT_EQ(cycle.state(), CycleState::Rolling);
    EXPECT_TRUE(s.rolling);
    EXPECT_TRUE(stage.stopShown);
    EXPECT_EQ(s.perDrawNow, 2);
    EXPECT_EQ(stage.congratulation, "");
    // start() shows this frame itself; no timer has fired yet.
    EXPECT_EQ(stage.winnersTextSets, 1);
    EXPECT_EQ(stage.lastFrameDelay, 30);
    // The first line end is also the end of the text, so both entries share one line.
    EXPECT_EQ(stage.winnersText.find("\r\n"), stage.winnersText.size() - 2); // one line
    EXPECT_LT(journalIndex("showStop"), journalIndex("playLoop:/run/wav/bjyy.mp3"));
    EXPECT_LT(journalIndex("playLoop:/run/wav/bjyy.mp3"), journalIndex("fitHeight:2"));
}

TEST_F(DrawCycleTest, WithoutBackgroundMusicNothingLoops) {
    stage.musicOn = false;
    s.scrollPeriodMs = -5; // no wait between frames
    cycle.start();
    EXPECT_EQ(stage.lastFrameDelay, 0);
    cycle.stop();
    // Called directly in place of runUntil(): it runs the frame after the stop, which ends the
    // cycle. The closing sound does not depend on the music switch.
    cycle.frameDue();
    EXPECT_FALSE(journalHas("playLoop:/run/wav/bjyy.mp3"));
    EXPECT_TRUE(journalHas("playOnce:/run/wav/结束.mp3"));
}

TEST_F(DrawCycleTest, EmptyPoolStallsUntilStop) {
    s.pool.loadPool("");
    cycle.start();
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"没有抽奖数据 或 抽奖名单已经抽完！"}));
    // Unlike a refused start, this one has already gone on: rolling is set and the stop button is
    // shown, but no frame is scheduled. Only stop() leads out of this state, and nothing is saved.
    EXPECT_EQ(cycle.state(), CycleState::Stalled);
    EXPECT_TRUE(s.rolling);
    EXPECT_TRUE(stage.stopShown);
    EXPECT_FALSE(stage.frameDueAt);
    cycle.stop();
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(s.rolling);
    EXPECT_FALSE(stage.stopShown);
    EXPECT_EQ(records.cycleWrites, 0);
}

// The records are saved before anything of the batch is shown: a photo of the stage never shows
// a winner that the files do not hold.
TEST_F(DrawCycleTest, TheCycleEndRunsInOrder) {
    drawOnce();
    EXPECT_LT(journalIndex("writeCycle"), journalIndex("playOnce:/run/wav/结束.mp3"));
    const std::vector<std::string> expected = {
        "congrats:恭喜：一等奖",     "raise",         "focusStart", "openFireworks", "focusStart",
        "scheduleFireworksEnd:4000", "closeFireworks"};
    const std::size_t from = journalIndex("congrats:恭喜：一等奖");
    // Makes sure that the whole expected sequence fits into the journal before the iterators are
    // formed. It also fails when the congratulation is missing, since `from` is then
    // journal.size().
    ASSERT_LT(from + expected.size(), journal.size() + 1);
    EXPECT_EQ(std::vector<std::string>(journal.begin() + static_cast<long>(from),
                                       journal.begin() + static_cast<long>(from + expected.size())),
              expected);
    EXPECT_TRUE(stage.congratulationVisible);
    EXPECT_EQ(records.results, s.results);
    EXPECT_EQ(records.progress, s.progressNew);
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(stage.fireworks);
}

TEST_F(DrawCycleTest, WithEffectsDisabledTheCycleEndsIdle) {
    s.options.effectsDisabled = true;
    cycle.start();
    cycle.stop();
    cycle.frameDue();
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(journalHas("openFireworks"));
    // The steps for the fireworks fall away as a whole: the cycle is Idle when frameDue() returns,
    // and no timer has to follow.
    EXPECT_EQ(journal.back(), "focusStart");
}

TEST_F(DrawCycleTest, FireworksLastTheirTypedSeconds) {
    struct Case {
        const char* text;
        int ms;
    };
    s.levels[1].quota = "9";
    choose("一等奖");
    // A text that is no number and a negative time both give 0 ms. The fireworks still open and
    // the state is still Celebrating, so the end comes through fireworksDue() as usual.
    for (const Case& c : {Case{"1.5", 1500}, Case{"abc", 0}, Case{"-2", 0}}) {
        s.options.fireworksSeconds = c.text;
        cycle.start();
        cycle.stop();
        cycle.frameDue();
        EXPECT_EQ(cycle.state(), CycleState::Celebrating);
        EXPECT_EQ(journal.back(), "scheduleFireworksEnd:" + std::to_string(c.ms)) << c.text;
        cycle.fireworksDue();
        EXPECT_EQ(cycle.state(), CycleState::Idle);
        EXPECT_FALSE(stage.fireworks);
    }
}

TEST_F(DrawCycleTest, StartDuringTheFireworksBeginsTheNextCycleAtOnce) {
    cycle.start();
    cycle.stop();
    // Long enough for the final batch, too short for the end of the fireworks 4000 ms later.
    runUntil(clock.ms + 100);
    ASSERT_EQ(cycle.state(), CycleState::Celebrating);
    ASSERT_TRUE(stage.fireworks);
    journal.clear();
    cycle.start();
    EXPECT_EQ(journal[0], "closeFireworks");
    // The timer has to go together with the fireworks, or it would fall due in the middle of the
    // next cycle.
    EXPECT_EQ(journal[1], "cancelFireworksEnd");
    EXPECT_FALSE(stage.fireworks);
    EXPECT_FALSE(stage.fireworksDueAt);
    EXPECT_EQ(cycle.state(), CycleState::Rolling);
    cycle.stop();
    runUntil(clock.ms + 60000);
    EXPECT_EQ(s.nextOrdinal, 3);
    EXPECT_EQ(cycle.state(), CycleState::Idle);
}

TEST_F(DrawCycleTest, StartWhileRollingActsAsStop) {
    cycle.start();
    runUntil(clock.ms + 100);
    cycle.start();
    // The second start has only stopped the rolling. The batch is still to come, with the frame
    // that is already scheduled.
    EXPECT_FALSE(s.rolling);
    EXPECT_FALSE(stage.stopShown);
    EXPECT_EQ(journal.back(), "disarmAutoStop");
    runUntil(clock.ms + 60000);
    EXPECT_EQ(s.nextOrdinal, 2); // one final batch, not two cycles
    EXPECT_EQ(records.cycleWrites, 1);
}

TEST_F(DrawCycleTest, StartAndStopDuringTheFinalBatchsMessageAreIgnored) {
    s.levels[1].perDraw = "2";
    s.pool.loadPool("only\n");
    // Runs while the message is open, which is inside frameDue() before the batch is finished. The
    // Drawing state makes both buttons do nothing there; otherwise a press could begin a second
    // cycle on top of the unfinished one.
    prompt.whileShown = [this] {
        EXPECT_EQ(cycle.state(), CycleState::Drawing);
        cycle.start();
        cycle.stop();
        EXPECT_EQ(cycle.state(), CycleState::Drawing);
    };
    cycle.start();
    cycle.stop();
    cycle.frameDue();
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"参与抽奖名单已经抽取完毕！"}));
    EXPECT_EQ(cycle.state(), CycleState::Celebrating);
    // One entry was left for a press of two, so the ordinal moves by one.
    EXPECT_EQ(s.nextOrdinal, 2);
    EXPECT_EQ(records.cycleWrites, 1);
}

TEST_F(DrawCycleTest, ATextNamingNoLevelRollsEmptyAndRewritesTheRecords) {
    s.results = G("x  ------  一等奖\r\n");
    choose("特别奖"); // names no level; the limit of 一等奖 stays
    // The limit from the earlier choice is above zero, so start() is not refused. With no level
    // behind the text the batch has no entries: the earlier results are written again unchanged,
    // and the ordinal stays at 1.
    drawOnce();
    EXPECT_TRUE(journalHas("fitHeight:0"));
    EXPECT_EQ(stage.winnersText, "");
    EXPECT_EQ(U(stage.congratulation), "恭喜：特别奖");
    EXPECT_EQ(records.results, G("x  ------  一等奖\r\n"));
    EXPECT_EQ(records.cycleWrites, 1);
    EXPECT_EQ(s.nextOrdinal, 1);
}

TEST_F(DrawCycleTest, StopWithoutACycleIsHarmless) {
    // With no cycle running, a late button press or timer must change nothing, so all three calls
    // are tried on an idle cycle.
    cycle.stop();
    cycle.frameDue();
    cycle.fireworksDue();
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_EQ(records.cycleWrites, 0);
}

TEST_F(DrawCycleTest, APoolOverTheLimitEndsTheProgram) {
    std::string list;
    // Two bytes for each entry, with room for one entry more than the limit.
    list.reserve(2 * (core::kPoolLimit + 1));
    for (std::size_t i = 0; i < core::kPoolLimit; ++i) {
        list += "x\n";
    }
    // Exactly the limit is still accepted. The equal lines are not merged; each counts as an
    // entry.
    s.pool.loadPool(list);
    cycle.start();
    EXPECT_EQ(cycle.state(), CycleState::Rolling);
    cycle.stop();
    runUntil(clock.ms + 60000);
    EXPECT_FALSE(stage.quit);

    // Loading replaces the pool, from which the first press has taken a winner, and the added line
    // brings it to one above the limit. The fake just notes the request to quit, so the state can
    // still be checked.
    s.pool.loadPool(list + "y\n");
    cycle.start();
    EXPECT_TRUE(stage.quit);
    EXPECT_EQ(prompt.messages,
              (std::vector<std::string>{
                  "抽奖号码库里面的号码（或者名单）超过了1000000条，软件无法支持！"}));
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(stage.stopShown);
}

// Per-press counts that the settings panel or file can hold, typing slips included: frames
// and the batch stop at the press limit, with repeats allowed and a quota that never ends.
TEST_F(DrawCycleTest, APerPressCountAboveThePressLimitScrollsAndDrawsThePressLimit) {
    struct Case {
        const char* perDraw;
        int entries;
    };
    s.options.allowRepeats = true;
    s.options.effectsDisabled = true;
    s.levels[1].quota = "99999999999";
    choose("一等奖");
    for (const Case& c :
         {Case{"7", 7}, Case{"1000", core::kPressLimit}, Case{"1001", core::kPressLimit},
          Case{"300000000", core::kPressLimit}, Case{"99999999999", core::kPressLimit},
          Case{"1e300", core::kPressLimit}, Case{"-99999999999", 0}}) {
        // Read again at every start, so the level need not be chosen anew. Too large a count, even
        // one beyond the range of an integer, ends at the limit, and a negative one gives an empty
        // batch.
        s.levels[1].perDraw = c.perDraw;
        // The ordinals and results grow from case to case, so the checks compare the differences.
        const int before = s.nextOrdinal;
        const auto resultLines = std::count(s.results.begin(), s.results.end(), '\n');
        journal.clear();
        cycle.start();
        EXPECT_EQ(s.perDrawNow, c.entries) << c.perDraw;
        EXPECT_TRUE(journalHas("fitHeight:" + std::to_string(c.entries))) << c.perDraw;
        // One column: every entry of the frame ends its line.
        EXPECT_EQ(std::count(stage.winnersText.begin(), stage.winnersText.end(), '\n'), c.entries)
            << c.perDraw;
        cycle.stop();
        cycle.frameDue();
        EXPECT_EQ(cycle.state(), CycleState::Idle) << c.perDraw;
        EXPECT_EQ(std::count(stage.winnersText.begin(), stage.winnersText.end(), '\n'), c.entries)
            << c.perDraw;
        EXPECT_EQ(std::count(s.results.begin(), s.results.end(), '\n') - resultLines, c.entries)
            << c.perDraw;
        EXPECT_EQ(s.nextOrdinal - before, c.entries) << c.perDraw;
        // Even a batch far larger than the pool takes nothing out of it while repeats are allowed.
        EXPECT_EQ(s.pool.count(), 8u) << c.perDraw;
    }
}

TEST_F(DrawCycleTest, FramesWaitAtMostTheLongestFramePeriod) {
    struct Case {
        const char* speed;
        int delay;
    };
    s.levels[1].quota = "9";
    choose("一等奖");
    for (const Case& c : {Case{"30", 30}, Case{"5000", core::kLongestFramePeriodMs},
                          Case{"5001", core::kLongestFramePeriodMs},
                          Case{"99999999999", core::kLongestFramePeriodMs}, Case{"-5", 0}}) {
        // The speed text is read into an integer first. The period is then held between 0 and the
        // longest one, so "5001" waits as long as "5000", and "-5" does not wait at all.
        s.scrollPeriodMs = core::readInteger(c.speed);
        cycle.start();
        EXPECT_EQ(stage.lastFrameDelay, c.delay) << c.speed;
        // A value that is never a delay, so the next check proves that frameDue() set its own and
        // not that the one from start() is still there.
        stage.lastFrameDelay = -1;
        cycle.frameDue();
        EXPECT_EQ(stage.lastFrameDelay, c.delay) << c.speed;
        cycle.stop();
        runUntil(clock.ms + 60000);
    }
}

TEST_F(DrawCycleTest, AbsurdAutoStopAndFireworksTimesStayWithinTheTimersRange) {
    s.levels[1].quota = "9";
    choose("一等奖");
    s.options.autoStopSeconds = "99999999999";
    s.options.fireworksSeconds = "1e300";
    cycle.start();
    // Seconds turned into milliseconds would exceed an int here, so the time is cut to the largest
    // int rather than wrapping round to a negative one.
    EXPECT_TRUE(journalHas("armAutoStop:" + std::to_string(std::numeric_limits<int>::max())));
    cycle.stop();
    cycle.frameDue();
    EXPECT_EQ(journal.back(),
              "scheduleFireworksEnd:" + std::to_string(std::numeric_limits<int>::max()));
    EXPECT_EQ(cycle.state(), CycleState::Celebrating);
    cycle.start(); // the next press ends the fireworks at once
    EXPECT_FALSE(stage.fireworks);
    EXPECT_EQ(cycle.state(), CycleState::Rolling);
}

// The frame limit with the real number of frames; the fakes keep each frame cheap.
TEST_F(DrawCycleTest, AfterTheFrameLimitTheCycleEndsWithoutABatch) {
    cycle.start();
    // Counts from 1 because start() has shown the first frame, so the loop reaches the limit
    // exactly and the cycle is still rolling.
    for (long i = 1; i < core::kFrameLimit; ++i) {
        cycle.frameDue();
    }
    EXPECT_EQ(cycle.framesShown(), core::kFrameLimit);
    EXPECT_EQ(cycle.state(), CycleState::Rolling);
    EXPECT_EQ(records.cycleWrites, 0);
    // One call past the limit shows no further frame. It ends the cycle with an empty batch, which
    // is saved like any other but moves no ordinal.
    cycle.frameDue();
    EXPECT_EQ(cycle.framesShown(), core::kFrameLimit);
    EXPECT_EQ(cycle.state(), CycleState::Celebrating);
    // Nobody has pressed stop, so the stop button stays and rolling remains set even after the
    // fireworks. The stop() below clears both.
    EXPECT_TRUE(s.rolling);
    EXPECT_TRUE(stage.stopShown);
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(records.cycleWrites, 1);
    EXPECT_EQ(records.batch.press, 1u); // the empty end is a press of its own
    EXPECT_FALSE(journalHas("playOnce:/run/wav/结束.mp3"));
    cycle.fireworksDue();
    cycle.stop();
    EXPECT_EQ(cycle.state(), CycleState::Idle);
    EXPECT_FALSE(s.rolling);
    EXPECT_FALSE(stage.stopShown);
}

// A press whose records cannot be saved did not happen: the pool in the same order, the same
// counters and results, no winners or congratulation on stage, the reason told; the next press
// that can save draws from exactly that state. The same when no seed can be had.
TEST_F(DrawCycleTest, APressThatCannotBeSavedIsTakenBackWhole) {
    s.levels[1].quota = "6";
    s.levels[1].perDraw = "3";
    choose("一等奖");
    // A good press comes first, so that there are winners, counters and results which a failed
    // press could damage. The quota of 6 then leaves room for exactly one more batch of three.
    drawOnce();
    // Copies the entries in their order. The order matters as much as the content, since the same
    // random picks from another order would give other winners.
    const auto poolOf = [this] {
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < s.pool.count(); ++i) {
            entries.emplace_back(s.pool.at(i));
        }
        return entries;
    };
    const std::vector<std::string> pool = poolOf();
    const std::string results = s.results;
    const std::string progress = s.progressNew;
    const int ordinal = s.nextOrdinal;
    const int drawn = s.levels[1].drawnCount;

    // Each case breaks one step of the press and mends it afterwards, so the next case again meets
    // a single fault.
    const struct {
        const char* name;
        std::function<void()> breakIt, mendIt;
        const char* message;
    } cases[] = {
        {"the disk is full", [this] { records.failWith = G("磁盘已满"); },
         [this] { records.failWith.reset(); }, "磁盘已满"},
        {"no seed", [this] { seeds.unavailable = true; }, [this] { seeds.unavailable = false; },
         "本次没有抽取：没有得到抽奖的种子。"},
        {"the press cannot be recorded", [this] { records.failOpenWith = G("只读"); },
         [this] { records.failOpenWith.reset(); }, "只读"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        journal.clear();
        prompt.messages.clear();
        // The first good press left its congratulation here; cleared, it shows whether the failed
        // press sets one.
        stage.congratulation.clear();
        drawOnce();
        EXPECT_EQ(cycle.state(), CycleState::Idle);
        EXPECT_EQ(poolOf(), pool);
        EXPECT_EQ(s.results, results);
        EXPECT_EQ(s.progressNew, progress);
        EXPECT_EQ(s.nextOrdinal, ordinal);
        EXPECT_EQ(s.levels[1].drawnCount, drawn);
        // Still the one from the good press: a failed save is not counted.
        EXPECT_EQ(records.cycleWrites, 1);
        EXPECT_TRUE(journalHas("openPress"));
        EXPECT_FALSE(stage.winnersVisible);
        EXPECT_EQ(stage.congratulation, "");
        EXPECT_FALSE(journalHas("progress"));
        EXPECT_FALSE(journalHas("openFireworks"));
        EXPECT_FALSE(journalHas("playOnce:/run/wav/结束.mp3"));
        EXPECT_EQ(prompt.messages, (std::vector<std::string>{c.message}));
        c.mendIt();
    }
    // The stop's millisecond reached the seed supply at each press that was recorded as begun,
    // and only then: a press that could not be recorded asks for no seed.
    EXPECT_EQ(seeds.stops.size(), 3u);
    // Every press begun used its number up, whether it ended with a batch or not; the one
    // without a seed was called off.
    EXPECT_EQ(seeds.presses, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(records.pressesCancelled, 1u);

    drawOnce();
    EXPECT_EQ(records.cycleWrites, 2);
    // The good press had number 1, the full disk used 2 and the missing seed 3. The press that
    // could not be recorded used none, so this one gets 4.
    EXPECT_EQ(records.batch.press, 4u);
    EXPECT_EQ(s.nextOrdinal, ordinal + 3);
    EXPECT_EQ(s.pool.count(), pool.size() - 3);
}

// The winners that empty the pool are saved before they are shown and before the message.
TEST_F(DrawCycleTest, ThePoolEmptyMessageComesAfterTheSave) {
    // Three are asked for and two are there, so this batch takes the last entries and brings up
    // the message about the empty pool.
    s.levels[1].perDraw = "3";
    s.pool.loadPool("a\nb\n");
    choose("一等奖");
    drawOnce();
    EXPECT_LT(journalIndex("writeCycle"), journalIndex("progress"));
    EXPECT_LT(journalIndex("progress"), journalIndex("message:参与抽奖名单已经抽取完毕！"));
    EXPECT_EQ(records.batch.winners.size(), 2u);
}

} // namespace
