#pragma once
// MP3 playback for the draw: background music in an endless loop and short sounds played once,
// on two players so that one does not cut the other. A missing file, a broken file or a
// machine without a sound device plays nothing and reports nothing. The players are made on
// first use or by prepare(): making them loads Qt's media plug-ins, which the stage's start
// does not wait for.
#include "core/stage.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

namespace effects {

class QtAudioPlayer : public QObject, public core::AudioPlayer {
    Q_OBJECT
  public:
    explicit QtAudioPlayer(QObject* parent = nullptr);

    // Paths are UTF-8.
    void playLoop(const std::string& path) override;
    void playOnce(const std::string& path) override;
    void stopAll() override;

    // Makes the two players now, so that the first sound does not wait for them.
    void prepare();

  private:
    QMediaPlayer* makePlayer(const QString& name);
    static void play(QMediaPlayer* player, const std::string& path, int loops);

    QMediaPlayer* loopPlayer_ = nullptr;
    QMediaPlayer* oncePlayer_ = nullptr;
};

} // namespace effects
