#include "event/resume.h"

#include "core/candidate_pool.h"

namespace event {

void resumeSavedDraw(core::DrawSession& session, event::RecordFiles& records) {
    event::ResumeData saved = records.readResume();
    session.results = std::move(saved.results);
    core::loadResume(session, saved.drawnCounts, std::move(saved.progress));
    const std::size_t before = session.pool.count();
    core::removeDrawn(session.pool, session.progressAtStart, session.options.allowRepeats);
    records.recordResume(session.progressAtStart, before - session.pool.count(),
                         session.pool.count(), session.options.allowRepeats);
}

} // namespace event
