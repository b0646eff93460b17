// Playback without a sound device: nothing fails loudly, loops loop, stopAll stops.
#include "stage/effects/qt_audio_player.h"

#include <QApplication>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A short 16-bit mono tone as a WAV file.
void writeTone(const QString& path, int milliseconds) {
    const int rate = 8000;
    // Multiplying before dividing keeps short tones from becoming empty: 300 ms gives 8000 * 300 /
    // 1000 = 2400 samples, where 300 / 1000 in integers would give 0.
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        // A 440 Hz sine at about a quarter of the 16-bit range; the low byte goes first, as WAV
        // expects.
        const qint16 value = qint16(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        pcm.append(char(value & 0xFF));
        pcm.append(char((value >> 8) & 0xFF));
    }
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own field: 36 bytes of remaining header plus the
    // samples. A 300 ms tone has 4800 sample bytes, so 4836 is written.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
    QFile file(path);
    // In a helper, a failed QVERIFY marks the test as failed but returns from the helper alone;
    // the calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

// The tone as an MP3, the program's own format (encoded with lame).
void writeMp3Tone(const QString& path, int milliseconds) {
    // The intermediate file becomes bjyy.mp3.wav, so it cannot collide with the MP3 beside it.
    const QString wav = path + QStringLiteral(".wav");
    writeTone(wav, milliseconds);
    // execute() blocks until the encoder ends, so the MP3 is complete on return. It gives a
    // negative value if lame cannot be started, which fails the comparison too.
    QCOMPARE(QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path}), 0);
}

// The players run on GStreamer's threads; on a loaded machine a pipeline has taken most of
// 20 s to reach a state, so each wait allows a minute (a hang still fails).
constexpr int kPlayerWaitMs = 60000;

// The tests create no widgets themselves, so a visible top-level widget here would be something
// like an error box raised during playback.
bool anyWindowShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            return true;
        }
    }
    return false;
}

} // namespace

class AudioPlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void missingFilePlaysNothing();
    void brokenFileStopsQuietly();
    void loopKeepsPlayingUntilStopAll_data();
    void loopKeepsPlayingUntilStopAll();
    void onceEndsByItself();
    void playersAreMadeOnFirstUseOrWhenPrepared();

  private:
    // Finds a player by its object name among the audio object's children; the result is null as
    // long as that player has not been made.
    QMediaPlayer* player(effects::QtAudioPlayer& audio, const char* name) {
        return audio.findChild<QMediaPlayer*>(QString::fromLatin1(name));
    }
    // Replaced in init(), so each test starts with an empty directory and the previous one is
    // removed.
    std::unique_ptr<QTemporaryDir> dir_;
};

void AudioPlayerTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void AudioPlayerTest::missingFilePlaysNothing() {
    effects::QtAudioPlayer audio;
    const std::string missing = dir_->filePath(QStringLiteral("wav/bjyy.mp3")).toStdString();
    // The wav folder is not created either, so the folder is missing as well as the file.
    audio.playLoop(missing);
    audio.playOnce(dir_->filePath(QStringLiteral("wav/结束.mp3")).toStdString());
    QCoreApplication::processEvents();
    for (const char* name : {"loopPlayer", "oncePlayer"}) {
        // Both players exist even though neither file does; they are left without a source rather
        // than pointed at a bad path.
        QCOMPARE(player(audio, name)->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(player(audio, name)->source().isEmpty());
    }
    audio.stopAll();
    QVERIFY(!anyWindowShown());
}

void AudioPlayerTest::brokenFileStopsQuietly() {
    const QString path = dir_->filePath(QStringLiteral("bjyy.mp3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no sound at all");
    // Closing flushes the text to disk before the player opens the file.
    file.close();
    effects::QtAudioPlayer audio;
    audio.playLoop(path.toStdString());
    QTRY_COMPARE_WITH_TIMEOUT(player(audio, "loopPlayer")->playbackState(),
                              QMediaPlayer::StoppedState, kPlayerWaitMs);
    QVERIFY(!anyWindowShown());
}

void AudioPlayerTest::loopKeepsPlayingUntilStopAll_data() {
    QTest::addColumn<bool>("mp3");
    QTest::newRow("mp3") << true;
    QTest::newRow("wav") << false;
}

void AudioPlayerTest::loopKeepsPlayingUntilStopAll() {
    QFETCH(bool, mp3);
    const QString path =
        dir_->filePath(mp3 ? QStringLiteral("bjyy.mp3") : QStringLiteral("bjyy.wav"));
    if (mp3) {
        writeMp3Tone(path, 400);
    } else {
        writeTone(path, 300);
    }
    effects::QtAudioPlayer audio;
    audio.playLoop(path.toStdString());
    // Positions arrive from the event loop, so watching after the start misses none.
    QMediaPlayer* loop = player(audio, "loopPlayer");
    QVERIFY(loop != nullptr);
    bool wrapped = false;
    qint64 furthest = 0;
    connect(loop, &QMediaPlayer::positionChanged, this, [&](qint64 position) {
        // A drop of more than 100 ms below the furthest position counts as a new round: from 290
        // to 40 does, since 140 < 290, while a small step back from 290 to 250 does not.
        wrapped = wrapped || position + 100 < furthest;
        furthest = std::max(furthest, position);
    });
    QCOMPARE(loop->loops(), int(QMediaPlayer::Infinite));
    QTRY_VERIFY_WITH_TIMEOUT(wrapped, kPlayerWaitMs); // started over at least once
    QCOMPARE(loop->playbackState(), QMediaPlayer::PlayingState);
    audio.stopAll();
    // No waiting here: stopAll() must have stopped the player by the time it returns.
    QCOMPARE(loop->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(player(audio, "oncePlayer")->playbackState(), QMediaPlayer::StoppedState);
}

void AudioPlayerTest::onceEndsByItself() {
    const QString path = dir_->filePath(QStringLiteral("end.wav"));
    writeTone(path, 200);
    effects::QtAudioPlayer audio;
    audio.playOnce(path.toStdString());
    QMediaPlayer* once = player(audio, "oncePlayer");
    QVERIFY(once != nullptr);
    QCOMPARE(once->playbackState(), QMediaPlayer::PlayingState);
    // Waiting for EndOfMedia rather than the stopped state shows that the tone was played through,
    // not refused as unplayable.
    QTRY_COMPARE_WITH_TIMEOUT(once->mediaStatus(), QMediaPlayer::EndOfMedia, kPlayerWaitMs);
    QCOMPARE(once->playbackState(), QMediaPlayer::StoppedState);
}

void AudioPlayerTest::playersAreMadeOnFirstUseOrWhenPrepared() {
    effects::QtAudioPlayer idle;
    QVERIFY(idle.findChildren<QMediaPlayer*>().isEmpty());
    // Stopping before first use must not create players as a side effect.
    idle.stopAll();
    QVERIFY(idle.findChildren<QMediaPlayer*>().isEmpty());
    idle.prepare();
    // The second call must add nothing, so the count below stays at two.
    idle.prepare();
    QCOMPARE(idle.findChildren<QMediaPlayer*>().size(), 2);
    QVERIFY(player(idle, "loopPlayer") != nullptr);
    QVERIFY(player(idle, "oncePlayer") != nullptr);

    const QString path = dir_->filePath(QStringLiteral("end.wav"));
    writeTone(path, 200);
    effects::QtAudioPlayer first;
    first.playOnce(path.toStdString());
    // Playing one sound makes both players, but starts just the one asked for.
    QCOMPARE(first.findChildren<QMediaPlayer*>().size(), 2);
    QCOMPARE(player(first, "oncePlayer")->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(player(first, "loopPlayer")->playbackState(), QMediaPlayer::StoppedState);
}

QTEST_MAIN(AudioPlayerTest)
#include "audio_player_test.moc"
