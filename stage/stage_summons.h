#pragma once
// A second start on the same run directory brings the running stage to the front instead of
// ending unseen. The running stage listens on a local socket named after its run directory;
// the second start, refused by the instance lock, connects there and ends. No message either
// way: the operator sees the stage come forward.
#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace stage {

// The socket's name: the same for every spelling of one run directory, and private to it.
QString summonsName(const QString& runDirectory);

// In the running program, for as long as it lives: every connection raises `stage`.
class StageSummons : public QObject {
  public:
    StageSummons(const QString& runDirectory, QWidget& stage);
    bool listening() const;

  private:
    void bringForward();

    QWidget& stage_;
    QLocalServer* server_;
};

// In a second start: true when a running stage of the run directory took the call.
bool summonRunningStage(const QString& runDirectory);

} // namespace stage
