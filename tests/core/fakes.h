/*
 * Lets tests run the core's drawing code without a window, sound, disk or real time. The fakes
 * stand in for core interfaces, note what they are told in public members or the journal, and
 * reply from members that a test sets beforehand. When the stage and the seed supply are given the
 * same clock, moving it changes both due times and seeds. Timers are only noted as due times;
 * nothing here fires them, so a test has to do that itself. The journal and the clock are held by
 * reference and must outlive the fakes.
 */
#pragma once
// Test doubles for the core's interfaces to the screen: a stage that records what it is told
// and holds its timers, a clock set by hand, a prompt that answers from a script, and record
// and audio fakes. Everything noteworthy goes into one shared journal, in call order, with
// texts in UTF-8 so that failures read plainly.
#include "core/draw_random.h"
#include "core/prompt.h"
#include "core/seed_supply.h"
#include "core/stage.h"
#include "platform/gbk.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace coretest {

// UTF-8 literal to the core's GBK, and back.
inline std::string G(std::string_view utf8) {
    return platform::gbk(utf8);
}
inline std::string U(std::string_view gbk) {
    return platform::utf8(gbk);
}

using Journal = std::vector<std::string>;

// Time stands still until a test assigns ms, so repeated reads inside one core call return the
// same value.
class FakeClock : public core::MillisecondClock {
  public:
    std::uint32_t now() const override { return ms; }
    std::uint32_t ms = 0;
};

class FakeStage : public core::Stage {
  public:
    FakeStage(Journal& journal, FakeClock& clock) : journal_(journal), clock_(clock) {}

    void setWinnersText(const std::string& text) override {
        // Label updates are counted, not journaled, so journal comparisons do not depend on how
        // many frames were shown.
        winnersText = text;
        ++winnersTextSets;
    }
    void setWinnersVisible(bool visible) override { winnersVisible = visible; }
    void fitWinnersHeight(int batchSize) override {
        journal_.push_back("fitHeight:" + std::to_string(batchSize));
    }
    void setCongratulationText(const std::string& text) override {
        congratulation = text;
        journal_.push_back("congrats:" + U(text));
    }
    void setCongratulationVisible(bool visible) override { congratulationVisible = visible; }
    void showProgress(const std::string& text) override {
        progress = text;
        journal_.push_back("progress");
    }
    void showStopButton(bool rolling) override {
        stopShown = rolling;
        journal_.push_back(rolling ? "showStop" : "showStart");
    }
    void focusStartButton() override { journal_.push_back("focusStart"); }
    void raiseDrawControls() override { journal_.push_back("raise"); }
    bool backgroundMusicOn() const override { return musicOn; }
    void openFireworks() override {
        fireworks = true;
        journal_.push_back("openFireworks");
    }
    void closeFireworks() override {
        fireworks = false;
        journal_.push_back("closeFireworks");
    }
    bool fireworksOpen() const override { return fireworks; }
    // Keeps one pending frame: a new call replaces the due time. The sum is unsigned and wraps
    // like the counter, so 0xFFFFFFF0 plus 32 ms is due at 16. Frames stay out of the journal.
    void scheduleFrame(int milliseconds) override {
        frameDueAt = clock_.ms + static_cast<std::uint32_t>(milliseconds);
        lastFrameDelay = milliseconds;
    }
    void armAutoStop(int milliseconds) override {
        autoStopDueAt = clock_.ms + static_cast<std::uint32_t>(milliseconds);
        journal_.push_back("armAutoStop:" + std::to_string(milliseconds));
    }
    // An empty optional means the timer is not running, which differs from being due at 0.
    void disarmAutoStop() override {
        autoStopDueAt.reset();
        journal_.push_back("disarmAutoStop");
    }
    void scheduleFireworksEnd(int milliseconds) override {
        fireworksDueAt = clock_.ms + static_cast<std::uint32_t>(milliseconds);
        journal_.push_back("scheduleFireworksEnd:" + std::to_string(milliseconds));
    }
    void cancelFireworksEnd() override {
        fireworksDueAt.reset();
        journal_.push_back("cancelFireworksEnd");
    }
    void quitAtOnce() override {
        quit = true;
        journal_.push_back("quit");
    }

    std::string winnersText;
    long winnersTextSets = 0;
    bool winnersVisible = false;
    std::string congratulation;
    bool congratulationVisible = false;
    std::string progress;
    bool stopShown = false;
    bool musicOn = true;
    bool fireworks = false;
    bool quit = false;
    int lastFrameDelay = -1;
    // Set by scheduleFrame and not cleared by any method here, so a test that fires the frame must
    // reset it to see whether another was scheduled.
    std::optional<std::uint32_t> frameDueAt;
    std::optional<std::uint32_t> autoStopDueAt;
    std::optional<std::uint32_t> fireworksDueAt;

  private:
    Journal& journal_;
    FakeClock& clock_;
};

class FakePrompt : public core::Prompt {
  public:
    explicit FakePrompt(Journal& journal) : journal_(journal) {}

    // Records the box first, then runs whileShown, and only then looks for an answer. The callback
    // can therefore inspect the open box or queue its answer. If it opens a nested box, that box
    // takes the front answer before this one does, and runs the callback again.
    core::Answer ask(const std::string& text, const std::string& title, core::Buttons shown,
                     core::Icon) override {
        buttons.push_back(shown);
        messages.push_back(U(text));
        titles.push_back(U(title));
        journal_.push_back("message:" + U(text));
        if (whileShown) {
            whileShown();
        }
        if (!answers.empty()) {
            const core::Answer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return core::Answer::Ok;
    }
    // A test must queue one text answer for each input box beforehand: front() on an empty deque
    // is undefined, and there is no default as in ask().
    std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                       const std::string& initial) override {
        inputPrompts.push_back(prompt);
        inputTitles.push_back(title);
        inputInitials.push_back(initial);
        journal_.push_back("askText");
        std::optional<std::string> answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }
    // Goes through askText, so the prompt, the title and an empty initial text are recorded there
    // too. An index in offered matches the one in inputTitles only while no plain askText is mixed
    // in.
    std::optional<std::string> askTextOffering(const std::string& prompt, const std::string& title,
                                               const std::vector<std::string>& choices) override {
        offered.push_back(choices);
        return askText(prompt, title, {});
    }

    // Runs while a message box is open, as other events do in its event loop.
    std::function<void()> whileShown;
    std::vector<std::string> messages; // UTF-8
    std::vector<std::string> titles;   // UTF-8
    std::vector<core::Buttons> buttons;
    std::vector<std::string> inputPrompts, inputTitles, inputInitials; // GBK, as asked
    std::deque<std::optional<std::string>> textAnswers;                // GBK; nothing = Cancel
    std::vector<std::vector<std::string>> offered;                     // GBK, per input box
    std::deque<core::Answer> answers; // given to the next boxes in turn; then Ok

  private:
    Journal& journal_;
};

class FakeRecords : public core::DrawRecords {
  public:
    explicit FakeRecords(Journal& journal) : journal_(journal) {}

    // Press numbers start at 1 and grow by one per success. A failed opening returns 0 and uses up
    // no number, though the attempt is still journaled.
    core::OpenedPress openPress(const std::string&, std::uint32_t) override {
        journal_.push_back("openPress");
        if (failOpenWith) {
            return {{false, *failOpenWith}, 0};
        }
        return {{}, ++pressesOpened};
    }
    void cancelPress() override {
        journal_.push_back("cancelPress");
        ++pressesCancelled;
    }

    // The journal entry comes before the failure check, so a failed attempt is visible there while
    // the saved texts and the write count keep their earlier values.
    core::SaveResult writeForfeit(const std::string& resultsText, const std::string& typedText,
                                  const std::string& level) override {
        journal_.push_back("writeForfeit");
        if (failWith) {
            return {false, *failWith};
        }
        results = resultsText;
        forfeitText = typedText;
        forfeitLevel = level;
        ++resultsWrites;
        return {};
    }
    // Overwrites the same results member as writeForfeit, so results holds whichever write
    // succeeded last; the two counters tell the kinds apart.
    core::SaveResult writeCycle(const std::string& resultsText, const std::string& progressText,
                                const std::array<int, 8>& drawnCounts,
                                const core::DrawnBatch& drawn) override {
        journal_.push_back("writeCycle");
        if (failWith) {
            return {false, *failWith};
        }
        results = resultsText;
        progress = progressText;
        counts = drawnCounts;
        batch = drawn;
        ++cycleWrites;
        return {};
    }

    // Every write fails with this reason (GBK) while set, and saves nothing.
    std::optional<std::string> failWith;
    // Opening a press fails with this reason (GBK) while set.
    std::optional<std::string> failOpenWith;
    std::uint64_t pressesOpened = 0, pressesCancelled = 0;
    std::string results, progress, forfeitText, forfeitLevel;
    core::DrawnBatch batch;
    std::array<int, 8> counts{};
    int resultsWrites = 0, cycleWrites = 0;

  private:
    Journal& journal_;
};

// The final batch's seed is the fake clock's counter at the moment it is asked for, so that a test
// sets it as it sets the time; `given` makes it unavailable (nothing) or fixed.
class FakeSeeds : public core::SeedSupply {
  public:
    explicit FakeSeeds(const FakeClock& clock) : clock_(clock) {}
    std::optional<core::FinalSeed> finalSeed(std::uint64_t press,
                                             std::uint32_t stopMillisecond) override {
        // Requests are noted before the unavailable check, so a test sees the press and stop time
        // even when no seed is given. The stop time does not affect the seed.
        stops.push_back(stopMillisecond);
        presses.push_back(press);
        if (unavailable) {
            return std::nullopt;
        }
        return core::FinalSeed{static_cast<std::int32_t>(clock_.now()), core::SeedSource::Random,
                               std::nullopt};
    }
    bool unavailable = false;
    std::vector<std::uint32_t> stops;
    std::vector<std::uint64_t> presses;

  private:
    const FakeClock& clock_;
};

// Keeps no playing state: the journal alone shows which path was started, and in what order
// relative to the other fakes.
class FakeAudio : public core::AudioPlayer {
  public:
    explicit FakeAudio(Journal& journal) : journal_(journal) {}
    void playLoop(const std::string& path) override { journal_.push_back("playLoop:" + path); }
    void playOnce(const std::string& path) override { journal_.push_back("playOnce:" + path); }
    void stopAll() override { journal_.push_back("stopAll"); }

  private:
    Journal& journal_;
};

} // namespace coretest
