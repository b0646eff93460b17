#include "final_batch.h"

#include "batch_layout.h"
#include "platform/gbk.h"
#include "result_lines.h"

#include <string>

namespace core {

DrawnBatch finalBatch(DrawSession& session, int columns, Stage& stage, Prompt& prompt,
                      const MillisecondClock& clock) {
    std::string shown;
    stage.setWinnersText(shown);
    seedFromClock(session.rngState, clock);
    const auto level = levelByName(session, session.levelBoxText);
    DrawnBatch batch;
    batch.level = session.levelBoxText;
    batch.perDraw = level ? session.levels[*level].perDraw : std::string("0");
    batch.allowRepeats = session.options.allowRepeats;
    batch.seed = session.rngState;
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

        shown.append(session.options.maskEnabled ? maskForDisplay(winner, session.options)
                                                 : winner);
        shown.append(batchSeparator(j, batchSize, columns));
        stage.setWinnersText(shown);
        session.results.append(winnerLine(winner, session.levelBoxText));
        stage.setWinnersVisible(true);

        if (!session.options.allowRepeats) {
            session.pool.removeAt(index);
        }
        recordWinner(session, winner);

        const int drawn = level ? session.levels[*level].drawnCount : session.nextOrdinal - 1;
        stage.showProgress(session.levelBoxText + session.options.drawnWord +
                           std::to_string(drawn) + session.options.countWord);

        if (session.pool.count() == 0) {
            static const std::string poolEmpty = platform::gbk("参与抽奖名单已经抽取完毕！");
            prompt.message(poolEmpty);
            break;
        }
        // At or past the limit: the level's quota is reached.
        if (session.nextOrdinal >= session.limitOrdinal) {
            break;
        }
    }
    return batch;
}

} // namespace core
