/*
 * Both play calls create the players if needed, then pass through one shared routine that stops
 * the player, checks the file and starts it with the requested loop count. Errors are handled by
 * each player's own connections, so callers get no result back.
 */
#include "qt_audio_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace effects {

QtAudioPlayer::QtAudioPlayer(QObject* parent) : QObject(parent) {}

void QtAudioPlayer::prepare() {
    // Both players are made together, so testing one pointer covers both.
    if (loopPlayer_ == nullptr) {
        loopPlayer_ = makePlayer(QStringLiteral("loopPlayer"));
        oncePlayer_ = makePlayer(QStringLiteral("oncePlayer"));
    }
}

QMediaPlayer* QtAudioPlayer::makePlayer(const QString& name) {
    auto* player = new QMediaPlayer(this);
    player->setObjectName(name);
    player->setAudioOutput(new QAudioOutput(player));
    // A file that cannot be played stops its player quietly; nothing is shown.
    connect(player, &QMediaPlayer::errorOccurred, player, &QMediaPlayer::stop);
    connect(player, &QMediaPlayer::mediaStatusChanged, player,
            [player](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia) {
                    player->stop();
                }
            });
    return player;
}

void QtAudioPlayer::play(QMediaPlayer* player, const std::string& path, int loops) {
    // Stopping first rewinds the player, so asking for the same sound again starts it from the
    // beginning.
    player->stop();
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) {
        // Drops the previous source, so the player does not keep an older sound loaded.
        player->setSource(QUrl());
        return;
    }
    player->setSource(QUrl::fromLocalFile(file));
    player->setLoops(loops);
    player->play();
}

void QtAudioPlayer::playLoop(const std::string& path) {
    prepare();
    play(loopPlayer_, path, QMediaPlayer::Infinite);
}

void QtAudioPlayer::playOnce(const std::string& path) {
    prepare();
    play(oncePlayer_, path, QMediaPlayer::Once);
}

void QtAudioPlayer::stopAll() {
    // Before first use nothing can be sounding, so no players are made just to stop them.
    if (loopPlayer_ == nullptr) {
        return;
    }
    loopPlayer_->stop();
    oncePlayer_->stop();
}

} // namespace effects
