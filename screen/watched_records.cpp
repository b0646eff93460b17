/*
 * Passes each write on to records_ and emits recordsWritten only after that call has returned.
 */
#include "watched_records.h"

namespace screen {

void WatchedRecords::writeForfeit(const std::string& resultsText, const std::string& typedText) {
    records_.writeForfeit(resultsText, typedText);
    emit recordsWritten();
}

void WatchedRecords::writeCycle(const std::string& resultsText, const std::string& progressText,
                                const std::array<int, 8>& drawnCounts,
                                const core::DrawnBatch& batch) {
    records_.writeCycle(resultsText, progressText, drawnCounts, batch);
    // Stored before the signal, so a directly connected slot already finds this batch.
    batch_ = batch;
    emit recordsWritten();
}

} // namespace screen
