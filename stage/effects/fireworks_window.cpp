/*
 * Runs one show at a time over the owner widget, drawn either by a QMovie or by the built-in star
 * simulation. Opening clears the previous show, fits the overlay, picks an animation and starts a
 * one-shot timer. When that timer fires, the widget appears and its animation starts. From then on
 * the movie's frame signal or the frame timer requests repaints, and paintEvent draws whichever
 * source exists. The two sources exclude each other, and closing discards both.
 */
#include "fireworks_window.h"

#include "platform/clock.h"

#include <QEvent>
#include <QFileInfo>
#include <QMovie>
#include <QPainter>
#include <cstdlib>

namespace effects {
namespace {

constexpr int kRevealDelayMs = 15;
constexpr int kFrameMs = 16;
constexpr int kSpare = 2; // pixels beyond the main window on every side

// The operator's own animated picture for animation `number`, if the run directory holds one
// that plays.
QMovie* pictureFor(const QString& runDirectory, int number, QObject* parent) {
    for (const char* extension : {"gif", "webp"}) {
        const QString path = QStringLiteral("%1/wav/0%2.%3")
                                 .arg(runDirectory)
                                 .arg(number)
                                 .arg(QLatin1String(extension));
        // A missing gif leads on to the webp, and so does a gif that QMovie cannot read, so gif
        // wins when both are usable.
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        auto* movie = new QMovie(path, QByteArray(), parent);
        if (movie->isValid()) {
            movie->setCacheMode(QMovie::CacheAll);
            return movie;
        }
        delete movie;
    }
    return nullptr;
}

} // namespace

FireworksWindow::FireworksWindow(QWidget* owner, QString runDirectory)
    : QWidget(owner), owner_(owner), runDirectory_(std::move(runDirectory)) {
    setObjectName(QStringLiteral("窗口_烟花"));
    // Nothing is painted behind the stars: the stage beneath shows.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    revealTimer_.setSingleShot(true);
    revealTimer_.setInterval(kRevealDelayMs);
    connect(&revealTimer_, &QTimer::timeout, this, &FireworksWindow::reveal);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &FireworksWindow::nextFrame);
    // Resizes of the owner arrive through this filter, as a child widget is not resized along with
    // its parent.
    owner_->installEventFilter(this);
}

void FireworksWindow::openFireworks() {
    // Must come first: it deletes the old movie and empties show_, so the choice below starts with
    // neither source set.
    closeFireworks();
    place();
    std::srand(platform::millisecondCounter());
    // The remainder is 0 to 2, so the result is 1 to 3. In the built-in case the next rand() value
    // seeds the show.
    animation_ = std::rand() % 3 + 1;
    movie_ = pictureFor(runDirectory_, animation_, this);
    if (movie_) {
        connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
    } else {
        show_.emplace(animation_, std::uint32_t(std::rand()));
        show_->setArea(size());
    }
    open_ = true;
    revealTimer_.start();
}

void FireworksWindow::closeFireworks() {
    revealTimer_.stop();
    stopAnimation();
    hide();
    open_ = false;
}

QString FireworksWindow::pictureFile() const {
    return movie_ ? movie_->fileName() : QString();
}

void FireworksWindow::place() {
    // Coordinates are relative to the owner: a 1024 × 768 owner gives a 1028 × 772 overlay at (-2,
    // -2).
    setGeometry(-kSpare, -kSpare, owner_->width() + 2 * kSpare, owner_->height() + 2 * kSpare);
    if (show_) {
        show_->setArea(size());
    }
}

void FireworksWindow::reveal() {
    show();
    raise();
    lastDrawn_ = QRegion();
    if (movie_) {
        movie_->start();
    } else {
        clock_.start();
        frameTimer_.start();
    }
}

void FireworksWindow::nextFrame() {
    // restart() returns the milliseconds since the last frame and begins the next interval, so a
    // late tick moves the stars further: 32 ms gives 0.032 s. The frame timer runs only while
    // show_ holds a value.
    show_->advance(clock_.restart() / 1000.0);
    const QRegion drawn = show_->drawnRegion();
    // Only where stars are or were last frame needs painting again.
    update(lastDrawn_ + drawn);
    lastDrawn_ = drawn;
}

void FireworksWindow::stopAnimation() {
    frameTimer_.stop();
    delete movie_;
    movie_ = nullptr;
    show_.reset();
    lastDrawn_ = QRegion();
}

bool FireworksWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void FireworksWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (movie_) {
        const QPixmap frame = movie_->currentPixmap();
        if (frame.isNull()) {
            return;
        }
        // The picture keeps its proportions and its overhang is cut off evenly: a 100 × 100 frame
        // in 1028 × 772 becomes 1028 × 1028 with its top at -128.
        const QSize cover = frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - cover.width()) / 2, (height() - cover.height()) / 2),
                           cover);
        painter.drawPixmap(target, frame);
    } else if (show_) {
        show_->paint(painter);
    }
}

} // namespace effects
