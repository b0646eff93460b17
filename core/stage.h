#pragma once
// What the draw needs from the screen. Texts are GBK. The stage program implements it with
// the main window's controls and Qt timers; tests and the headless command with fakes.
#include "drawn_batch.h"

#include <array>
#include <cstdint>
#include <string>

namespace core {

class Stage {
  public:
    virtual ~Stage() = default;

    // Winners label.
    virtual void setWinnersText(const std::string& text) = 0;
    virtual void setWinnersVisible(bool visible) = 0;
    // Height for a batch: floor(font size × 1.8) × batch size.
    virtual void fitWinnersHeight(int batchSize) = 0;

    // Congratulation label.
    virtual void setCongratulationText(const std::string& text) = 0;
    virtual void setCongratulationVisible(bool visible) = 0;

    // Progress label: text, width 11 pixels per byte; it and the level label take the
    // subtitle's text colour.
    virtual void showProgress(const std::string& text) = 0;

    // Start hidden and Stop shown with the focus (true), or the other way round (false).
    virtual void showStopButton(bool rolling) = 0;
    virtual void focusStartButton() = 0;
    // Raises the level box, the Start button and the Stop button, in this order.
    virtual void raiseDrawControls() = 0;

    // Whether "启用背景音乐" carries its check mark.
    virtual bool backgroundMusicOn() const = 0;

    // Fireworks window.
    virtual void openFireworks() = 0;
    virtual void closeFireworks() = 0;
    virtual bool fireworksOpen() const = 0;

    // One-shot timers. Each arming replaces the previous one of its kind; the stage calls
    // DrawCycle::frameDue, stop and fireworksDue when they run out.
    virtual void scheduleFrame(int milliseconds) = 0;
    virtual void armAutoStop(int milliseconds) = 0;
    virtual void disarmAutoStop() = 0;
    virtual void scheduleFireworksEnd(int milliseconds) = 0;
    virtual void cancelFireworksEnd() = 0;

    // Ends the program at once, without the exit dialog and without saving anything.
    virtual void quitAtOnce() = 0;
};

// What a commit of the records came to: saved, or nothing saved and why (GBK, for the message
// that tells the operator).
struct SaveResult {
    bool saved = true;
    std::string reason;
};

// The record files: the results text, the progress text and the eight drawn counts. A write
// that fails changes no file and leaves the records exactly as they were.
// A press as it begins at Stop: its number counts every press ever begun in the event, so a
// press that ends without a batch (a cancelled notary's code, a kill, a failed save) uses its
// number up.
struct OpenedPress {
    SaveResult result;
    std::uint64_t number = 0;
};

class DrawRecords {
  public:
    virtual ~DrawRecords() = default;
    // Stop, recorded before anything decides the press's outcome: its number, the level and the
    // millisecond of Stop. Nothing may be drawn for a press that could not be recorded.
    virtual OpenedPress openPress(const std::string& level, std::uint32_t stopMillisecond) = 0;
    // The open press ends without a batch because it was called off (no seed, no code).
    virtual void cancelPress() = 0;
    // A forfeit: the results text, with the text the operator typed and the level it was
    // typed for.
    virtual SaveResult writeForfeit(const std::string& resultsText, const std::string& typedText,
                                    const std::string& level) = 0;
    // The cycle end: all three saved together, so that they never disagree after a crash,
    // with the batch that was drawn.
    virtual SaveResult writeCycle(const std::string& resultsText, const std::string& progressText,
                                  const std::array<int, 8>& drawnCounts,
                                  const DrawnBatch& batch) = 0;
};

// MP3 playback. A missing file or no sound device plays nothing and reports nothing.
class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    virtual void playLoop(const std::string& path) = 0;
    virtual void playOnce(const std::string& path) = 0;
    virtual void stopAll() = 0;
};

} // namespace core
