#pragma once
// The draw's records as the cycle and the forfeit write them, passed on unchanged; the batch of
// the last cycle is kept for the operator's console, which may open after that cycle.
#include "core/stage.h"

#include <QObject>

namespace running_event {

class WatchedRecords : public QObject, public core::DrawRecords {
    Q_OBJECT
  public:
    explicit WatchedRecords(core::DrawRecords& records, QObject* parent = nullptr)
        : QObject(parent), records_(records) {}

    core::OpenedPress openPress(const std::string& level, std::uint32_t stopMillisecond) override {
        return records_.openPress(level, stopMillisecond);
    }
    void cancelPress() override { records_.cancelPress(); }
    core::SaveResult writeForfeit(const std::string& resultsText, const std::string& typedText,
                                  const std::string& level) override;
    core::SaveResult writeCycle(const std::string& resultsText, const std::string& progressText,
                                const std::array<int, 8>& drawnCounts,
                                const core::DrawnBatch& batch) override;

    const core::DrawnBatch& lastBatch() const { return batch_; }

  signals:
    // A cycle's records were saved: its batch is the last one now; also after a saved forfeit,
    // which changes the counts.
    void recordsWritten();

  private:
    core::DrawRecords& records_;
    core::DrawnBatch batch_;
};

} // namespace running_event
