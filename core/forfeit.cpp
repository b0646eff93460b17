/*
 * Takes back one drawn place of the level named in the level box. Two guards turn away a missing
 * level and an empty draw, then askWhoForfeits gets the text to record. The new results text is
 * built aside and written out, and the session and the stage follow only after a successful write,
 * so a cancel or a failed save leaves both as they were.
 */
#include "forfeit.h"

#include "forfeit_choice.h"
#include "platform/gbk.h"
#include "result_lines.h"

#include <optional>
#include <string>

namespace core {

void forfeit(DrawSession& session, Stage& stage, Prompt& prompt, DrawRecords& records) {
    if (session.levelBoxText.empty()) {
        static const std::string noLevel = platform::gbk("没有选择抽奖等级！请选择！");
        prompt.message(noLevel);
        return;
    }
    // Below 1 cannot happen by the rules; refusing it too keeps the ordinal from going under 1.
    if (session.nextOrdinal <= 1) {
        static const std::string nobody = platform::gbk("当前奖项还没有人抽取！");
        prompt.message(nobody);
        return;
    }
    const std::optional<std::string> typed = askWhoForfeits(session, prompt);
    if (!typed) {
        return;
    }

    // The records first: a forfeit that cannot be saved changes nothing.
    const std::string results = session.results + forfeitLine(*typed);
    const SaveResult saved = records.writeForfeit(results, *typed, session.levelBoxText);
    if (!saved.saved) {
        prompt.ask(saved.reason, platform::gbk("放弃领奖没有保存"), Buttons::Ok, Icon::Error);
        return;
    }
    // askWhoForfeits reads its winners from this text, so the next call sees this forfeit.
    session.results = results;
    // nextOrdinal is one past the last drawn place: at 6, five are drawn; it becomes 5 and the
    // stage shows 4.
    --session.nextOrdinal;
    static const std::string drawnWord = platform::gbk(" 已抽取");
    static const std::string countWord = platform::gbk("名");
    stage.showProgress(session.levelBoxText + drawnWord + std::to_string(session.nextOrdinal - 1) +
                       countWord);

    // When no level bears the box's name, the forfeit still stands and just these two counters are
    // left alone.
    if (const auto level = levelByName(session, session.levelBoxText)) {
        session.levels[*level].finishedMark = session.nextOrdinal - 1;
        --session.levels[*level].drawnCount;
    }
    stage.setWinnersText({});
    stage.setCongratulationText({});
}

} // namespace core
