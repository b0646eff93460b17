#pragma once
// The event while it runs, without a window: its folder with the settings, the session and the
// records, and the draw between presses (the cycle, the seeds, the records as the cycle writes
// them) with the operator's draw commands. The stage window and the operator's console are views
// of it: they give it the screen it draws on, the prompt and the sound, and call its commands.
#include "core/draw_session.h"
#include "event/event_folder.h"
#include "event/notary.h"

#include <QObject>
#include <memory>
#include <string>

namespace core {
class AudioPlayer;
class DrawCycle;
class Prompt;
class SeedSupply;
class Stage;
struct DrawnBatch;
} // namespace core

namespace running_event {

class WatchedRecords;

// What the draw shows itself on and asks through.
struct DrawViews {
    core::Stage& stage;
    core::Prompt& prompt;
    core::AudioPlayer& audio;
    // The notary's code for a press, in notary mode; nothing when the notary cancels.
    event::PressSeeds::AskCode askNotaryCode;
    // Seeds given by hand (quorvane-draw --seed), drawn with instead of the event's own.
    core::SeedSupply* handSeeds = nullptr;
};

class RunningEvent : public QObject {
    Q_OBJECT
  public:
    explicit RunningEvent(std::string directory, QObject* parent = nullptr);
    ~RunningEvent() override;

    event::EventFolder& folder() { return folder_; }
    const event::EventFolder& folder() const { return folder_; }
    core::DrawSession& session() { return folder_.session; }

    // Sets the draw up on `views`, which outlive this event; once, before the first command.
    void openDraw(DrawViews views);
    core::DrawCycle& cycle() { return *cycle_; }
    // The batch of the last cycle whose records were saved (empty before the first).
    const core::DrawnBatch& lastBatch() const;

    // The operator's commands, from whichever view gives them.
    void start();
    void stop();
    // Chooses the level a level box names (its text as typed, GBK); a finished level is
    // refused with the message that says so.
    core::LevelChoice chooseLevel(const std::string& text);
    // 当前某中奖人放弃.
    void forfeit();

    // The view's timers ran out.
    void frameDue();
    void fireworksDue();

  signals:
    // A cycle's or a forfeit's records were saved.
    void recordsWritten();
    // Start was given: the views make ready before the press begins.
    void starting();
    // The press began rolling.
    void rolling();
    // A level was chosen (`text` as typed, GBK); not sent when the choice was refused.
    void levelChosen(const std::string& text, const core::LevelChoice& choice);

  private:
    event::EventFolder folder_;
    std::unique_ptr<WatchedRecords> records_;
    std::unique_ptr<event::PressSeeds> seeds_; // before the cycle, which draws with them
    std::unique_ptr<core::DrawCycle> cycle_;
    core::Stage* stage_ = nullptr;
    core::Prompt* prompt_ = nullptr;
};

} // namespace running_event
