/*
 * Passes each write on to the wrapped records, hands back their result as it came, and signals
 * only when the save succeeded.
 */
#include "watched_records.h"

namespace running_event {

core::SaveResult WatchedRecords::writeForfeit(const std::string& resultsText,
                                              const std::string& typedText,
                                              const std::string& level) {
    core::SaveResult result = records_.writeForfeit(resultsText, typedText, level);
    // A forfeit leaves the kept batch as it was.
    if (result.saved) {
        emit recordsWritten();
    }
    return result;
}

core::SaveResult WatchedRecords::writeCycle(const std::string& resultsText,
                                            const std::string& progressText,
                                            const std::array<int, 8>& drawnCounts,
                                            const core::DrawnBatch& batch) {
    core::SaveResult result = records_.writeCycle(resultsText, progressText, drawnCounts, batch);
    if (result.saved) {
        // Stored before the signal, so a directly connected slot that calls lastBatch gets the new
        // batch. After a failed save the previous batch stays.
        batch_ = batch;
        emit recordsWritten();
    }
    return result;
}

} // namespace running_event
