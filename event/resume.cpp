/*
 * Settles at start-up whether a saved draw goes on, and brings it back into the session.
 * chooseResume only asks and, before a fresh start over winners, has dated copies made; it changes
 * neither the session nor the saved originals. After it answers true, the caller still has to run
 * resumeSavedDraw.
 */
#include "event/resume.h"

#include "core/candidate_pool.h"
#include "event/audit_log.h"
#include "platform/gbk.h"

namespace event {

namespace {

bool confirmedFreshStart(core::Prompt& prompt, std::size_t winners) {
    return prompt.ask(platform::gbk("将放弃上次的 " + std::to_string(winners) +
                                    " 名中奖者，重新开始抽奖。确定吗？"),
                      platform::gbk("重新开始抽奖"), core::Buttons::OkCancelDefaultCancel,
                      core::Icon::Question) == core::Answer::Ok;
}

} // namespace

bool chooseResume(core::Prompt& prompt, const RecordFiles& records, const std::string& note,
                  const std::string& datedResultsName) {
    const core::Answer answer = prompt.ask(
        platform::gbk(
            "    是否继续上次抽奖?\r\n\r\n    选 【是】 为继续上一次保存的抽奖进度\r\n\r\n"
            "    选 【否】 为完全重新开始抽奖") +
            note,
        platform::gbk("提示"), core::Buttons::YesNo, core::Icon::Question);
    if (answer == core::Answer::Yes) {
        return true;
    }
    const std::size_t winners = progressLines(records.readResume().progress).size();
    // Progress without a line holds no winner, so there is nothing to confirm or copy.
    if (winners == 0) {
        return false;
    }
    if (!confirmedFreshStart(prompt, winners)) {
        return true;
    }
    const core::SaveResult kept = records.keepDatedCopy(datedResultsName);
    if (!kept.saved) {
        prompt.ask(kept.reason, platform::gbk("上次的中奖记录没有另存"), core::Buttons::Ok,
                   core::Icon::Error);
        return true;
    }
    return false;
}

void resumeSavedDraw(core::DrawSession& session, event::RecordFiles& records) {
    event::ResumeData saved = records.readResume();
    session.results = std::move(saved.results);
    core::loadResume(session, saved.drawnCounts, std::move(saved.progress));
    // Counted before the removal, so that the difference is what the progress took out: a pool of
    // 100 left with 97 is logged as 3 removed, 97 remaining.
    const std::size_t before = session.pool.count();
    core::removeDrawn(session.pool, session.progressAtStart, session.options.allowRepeats);
    records.recordResume(session.progressAtStart, before - session.pool.count(),
                         session.pool.count(), session.options.allowRepeats);
}

} // namespace event
