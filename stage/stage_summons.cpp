#include "stage_summons.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace stage {
namespace {

// Long enough for a stage busy drawing a frame or loading its list to accept the call.
constexpr int kConnectMs = 2000;

} // namespace

QString summonsName(const QString& runDirectory) {
    const QString canonical = QDir(runDirectory).canonicalPath();
    const QByteArray digest = QCryptographicHash::hash(
        (canonical.isEmpty() ? QDir(runDirectory).absolutePath() : canonical).toUtf8(),
        QCryptographicHash::Sha256);
    return QStringLiteral("quorvane-stage-") + QString::fromLatin1(digest.toHex().left(24));
}

StageSummons::StageSummons(const QString& runDirectory, QWidget& stage)
    : QObject(&stage), stage_(stage), server_(new QLocalServer(this)) {
    const QString name = summonsName(runDirectory);
    // Only the holder of the instance lock gets here: a socket left by a stage that crashed
    // is stale and may go.
    QLocalServer::removeServer(name);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(name);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server_->nextPendingConnection()) {
            caller->disconnectFromServer();
            caller->deleteLater();
        }
        bringForward();
    });
}

bool StageSummons::listening() const {
    return server_->isListening();
}

void StageSummons::bringForward() {
    stage_.setWindowState(stage_.windowState() & ~Qt::WindowMinimized);
    stage_.show();
    stage_.raise();
    stage_.activateWindow();
}

bool summonRunningStage(const QString& runDirectory) {
    QLocalSocket socket;
    socket.connectToServer(summonsName(runDirectory));
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

} // namespace stage
