/*
 * Draws a stopped cycle's winners into the session while noting what is needed to undo them. The
 * caller then either takes the press back or shows it, depending on whether its records were
 * saved.
 */
#include "final_batch.h"

#include "batch_layout.h"
#include "draw_random.h"
#include "platform/gbk.h"
#include "result_lines.h"

#include <string>

namespace core {

DrawnPress drawFinalBatch(DrawSession& session, int columns, const FinalSeed& seed) {
    DrawnPress press;
    press.levelsBefore = session.levels;
    press.nextOrdinalBefore = session.nextOrdinal;
    // The batch only appends to both logs, so their lengths are enough to undo it without copying
    // the text.
    press.progressNewSize = session.progressNew.size();
    press.resultsSize = session.results.size();

    // Replaces the state left by the scroll frames, so the picks depend on the seed, the pool and
    // the settings, not on what was rolling.
    session.rngState = seed.value;
    const auto level = levelByName(session, session.levelBoxText);
    DrawnBatch& batch = press.batch;
    batch.level = session.levelBoxText;
    batch.perDraw = level ? session.levels[*level].perDraw : std::string("0");
    batch.allowRepeats = session.options.allowRepeats;
    batch.seed = seed.value;
    batch.seedSource = seed.source;
    batch.notary = seed.notary;
    batch.poolSize = session.pool.count();
    const int batchSize = session.perDrawNow;
    for (int j = 1; j <= batchSize; ++j) {
        const std::size_t n = session.pool.count();
        if (n == 0) {
            break; // nothing to pick from (a cycle never starts on an empty pool)
        }
        const std::size_t index =
            static_cast<std::size_t>(randomBetween(session.rngState, 1, static_cast<int>(n)) - 1);
        const std::string winner(session.pool.at(index));
        batch.winners.push_back({index, winner});

        // Only the label's text is masked; the batch, the results and the progress log take the
        // full entry, which a resume needs to find it in the pool.
        press.winnersText.append(
            session.options.maskEnabled ? maskForDisplay(winner, session.options) : winner);
        press.winnersText.append(batchSeparator(j, batchSize, columns));
        session.results.append(winnerLine(winner, session.levelBoxText));

        if (!session.options.allowRepeats) {
            // Keeps the list place, not the index, because each removal shifts the indexes after
            // it.
            press.removedPlaces.push_back(session.pool.removeAt(index));
        }
        recordWinner(session, winner);

        // Read after recordWinner, which has already counted this winner.
        const int drawn = level ? session.levels[*level].drawnCount : session.nextOrdinal - 1;
        press.progressText = session.levelBoxText + session.options.drawnWord +
                             std::to_string(drawn) + session.options.countWord;

        if (session.pool.count() == 0) {
            press.poolEmptied = true;
            break;
        }
        // At or past the limit: the level's quota is reached.
        if (session.nextOrdinal >= session.limitOrdinal) {
            // With quota 5 and three already drawn, a press of 10 stops after two picks, when the
            // next ordinal reaches 6. The test follows the pick, so a full level must be turned
            // away before the draw.
            break;
        }
    }
    return press;
}

void takeBack(DrawSession& session, const DrawnPress& press) {
    // Goes backwards through the removals; with repeats allowed the list is empty and the pool is
    // left alone.
    for (auto place = press.removedPlaces.rbegin(); place != press.removedPlaces.rend(); ++place) {
        session.pool.restore(*place);
    }
    session.levels = press.levelsBefore;
    session.nextOrdinal = press.nextOrdinalBefore;
    session.progressNew.resize(press.progressNewSize);
    session.results.resize(press.resultsSize);
}

void showFinalBatch(const DrawnPress& press, Stage& stage, Prompt& prompt) {
    stage.setWinnersText(press.winnersText);
    if (!press.batch.winners.empty()) {
        stage.setWinnersVisible(true);
    }
    if (press.progressText) {
        stage.showProgress(*press.progressText);
    }
    // Comes last, so the winners are already on stage when the operator gets the message.
    if (press.poolEmptied) {
        static const std::string poolEmpty = platform::gbk("参与抽奖名单已经抽取完毕！");
        prompt.message(poolEmpty);
    }
}

} // namespace core
