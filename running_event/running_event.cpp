/*
 * Runs the draw's commands and reports them as signals. openDraw builds the cycle over the
 * folder's session and the watched records, so each saved cycle passes through the wrapper and
 * comes out as recordsWritten. start, stop, forfeit and the timer calls use what openDraw set and
 * must come after it.
 */
#include "running_event.h"

#include "core/draw_cycle.h"
#include "core/forfeit.h"
#include "core/prompt.h"
#include "platform/gbk.h"
#include "running_event/watched_records.h"

namespace running_event {

RunningEvent::RunningEvent(std::string directory, QObject* parent)
    : QObject(parent), folder_(std::move(directory)),
      records_(std::make_unique<WatchedRecords>(folder_.records)) {
    connect(records_.get(), &WatchedRecords::recordsWritten, this, &RunningEvent::recordsWritten);
}

// Defined here, where the types behind the unique_ptr members are complete.
RunningEvent::~RunningEvent() = default;

void RunningEvent::openDraw(DrawViews views) {
    stage_ = &views.stage;
    prompt_ = &views.prompt;
    seeds_ = std::make_unique<event::PressSeeds>(folder_.records, std::move(views.askNotaryCode));
    // The cycle is handed a reference, so hand-given seeds must stay alive as long as it does.
    core::SeedSupply& seeds = views.handSeeds != nullptr ? *views.handSeeds : *seeds_;
    cycle_ = std::make_unique<core::DrawCycle>(folder_.session, views.stage, views.prompt,
                                               *records_, views.audio, folder_.directory, seeds);
}

const core::DrawnBatch& RunningEvent::lastBatch() const {
    return records_->lastBatch();
}

void RunningEvent::start() {
    emit starting();
    cycle_->start();
    // Starting does not ensure a roll, so the state decides whether rolling is sent.
    if (cycle_->state() == core::CycleState::Rolling) {
        emit rolling();
    }
}

void RunningEvent::stop() {
    cycle_->stop();
}

core::LevelChoice RunningEvent::chooseLevel(const std::string& text) {
    // Stored before the check, so a refused text stays in the session too.
    folder_.session.levelBoxText = text;
    const core::LevelChoice choice = core::selectLevel(folder_.session, text);
    if (choice.refused) {
        // Still null before openDraw; the refusal is then only returned.
        if (prompt_ != nullptr) {
            prompt_->message(platform::gbk("没有本奖项或本奖项已经抽取完毕！"));
        }
        return choice;
    }
    emit levelChosen(text, choice);
    return choice;
}

void RunningEvent::forfeit() {
    core::forfeit(folder_.session, *stage_, *prompt_, *records_);
}

void RunningEvent::frameDue() {
    cycle_->frameDue();
}

void RunningEvent::fireworksDue() {
    cycle_->fireworksDue();
}

} // namespace running_event
