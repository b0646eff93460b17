#include "qt_stage.h"

#include "core/batch_fit.h"
#include "core/batch_layout.h"
#include "core/prize_reveal.h"
#include "event/stage_files.h"
#include "stage/effects/fireworks_window.h"
#include "stage/frame_clock.h"
#include "stage/layout_rules.h"
#include "toolkit/gbk_text.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace stage {

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

// The margins of winnersRoom: a 64th of the window's width (16 pixels at 1024 × 768).
constexpr int kEdgeMarginDivisor = 64;

// A reduced font's steps toward a size that fits: metrics are not quite proportional to sizes.
constexpr double kShrinkStep = 0.98;
constexpr int kShrinkSteps = 200;
// The finest step of a size, in pixels: a font in points takes fractions of a pixel.
constexpr double kSizeStep = 0.25;

// The readable floor of a batch's lines, while the stage has room for it: a 24th of the stage's
// height per line.
constexpr int kReadableLinesPerStage = 24;

} // namespace

int progressLabelWidth(std::size_t bytes, double scale) {
    const double width = double(bytes) * double(kProgressPixelsPerByte) * std::max(scale, 0.0);
    return static_cast<int>(std::min(width, double(QWIDGETSIZE_MAX)));
}

QRect winnersRoom(QSize window) {
    const int margin = window.width() / kEdgeMarginDivisor;
    return QRect(QPoint(0, 0), window).adjusted(margin, 0, -margin, -margin);
}

QtStage::QtStage(const StageControls& controls, const QAction& musicOn,
                 effects::FireworksWindow& fireworks, QTimer& autoStopTimer, QObject* parent)
    : QObject(parent), controls_(controls), musicOn_(musicOn), fireworks_(fireworks),
      autoStopTimer_(autoStopTimer) {
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &QtStage::frameTimeout);
    fireworksTimer_.setSingleShot(true);
    fireworksTimer_.setTimerType(Qt::PreciseTimer);
    connect(&fireworksTimer_, &QTimer::timeout, this, &QtStage::fireworksDue);
}

void QtStage::setWinnersText(const std::string& text) {
    // The final batch and a forfeit start from an empty label: a new batch, in the
    // operator's font again.
    if (text.empty()) {
        controls_.winners->showOwnFont();
        drawnBatch_ = true;
        rollingSizeLimit_ = 0;
    }
    batchText_ = text;
    layOutWinners();
}

void QtStage::setTopPrizeReveal(bool on) {
    topPrizeReveal_ = on;
    refitWinners();
}

void QtStage::refitWinners() {
    controls_.winners->showOwnFont();
    rollingSizeLimit_ = 0;
    layOutWinners();
}

void QtStage::layOutWinners() {
    toolkit::TransparentLabel* winners = controls_.winners;
    const QWidget* window = winners->parentWidget();
    const QRect room =
        window == nullptr ? QRect() : winnersRoom(window->size()).intersected(winners->geometry());
    // Only the text's bottom counts: it starts at the label's top, wherever that is.
    const int roomHeight =
        window == nullptr ? 0 : winnersRoom(window->size()).bottom() + 1 - winners->y();
    if (batchText_.empty() || room.width() <= 0 || roomHeight <= 0) {
        // Nothing to fit, or the label is off the stage: no size would show it.
        winners->setText(toolkit::fromGbk(batchText_));
        return;
    }

    const auto fits = [&] {
        const QSize text = winners->textRect().size();
        return text.width() <= room.width() && text.height() <= roomHeight;
    };
    const core::BatchEntries batch = core::splitBatch(batchText_);
    // A rolling frame that fits as the frame before it stands is shown so: nothing to measure.
    if (!drawnBatch_ && rollingSizeLimit_ > 0) {
        winners->setText(toolkit::fromGbk(rollingColumns_ < batch.columns
                                              ? core::layoutBatch(batch.entries, rollingColumns_)
                                              : batchText_));
        if (fits()) {
            return;
        }
    }
    const bool reveal = drawnBatch_ && topPrizeReveal_ && core::isRevealBatch(batch.entries.size());
    std::vector<std::string> revealed;
    std::vector<std::string_view> items = batch.entries;
    if (reveal) {
        revealed = core::revealLines(batch.entries);
        items.assign(revealed.begin(), revealed.end());
    }

    // Measured once in the operator's font; the sizes scale from there.
    QFont font = winners->font();
    const int ownPixelSize = std::max(1, QFontInfo(font).pixelSize());
    font.setPixelSize(ownPixelSize);
    const QFontMetricsF metrics(font);
    core::BatchMeasures measures{
        ownPixelSize, {}, metrics.horizontalAdvance(QStringLiteral("    ")), metrics.lineSpacing()};
    measures.endsWithBreak = batch.endsWithBreak;
    measures.entryWidths.reserve(items.size());
    for (std::string_view item : items) {
        measures.entryWidths.push_back(metrics.horizontalAdvance(toolkit::fromGbk(item)));
    }
    const double stageHeight = window->height();
    // A pixel over the share, so that rounded metrics do not fall under it.
    const double readableLine = stageHeight / kReadableLinesPerStage + 1;
    double largest = 0;
    if (reveal) {
        largest = std::numeric_limits<int>::max(); // as large as the band allows
    } else {
        largest = std::max(ownPixelSize, core::pixelSizeForLine(measures, readableLine));
        if (rollingSizeLimit_ > 0) {
            largest = std::min(largest, rollingSizeLimit_);
        }
    }
    const core::BatchFit fit = core::fitBatch(measures, {double(room.width()), double(roomHeight)},
                                              reveal ? 1 : batch.columns, int(largest));

    std::string shown;
    if (reveal) {
        for (std::size_t i = 0; i < revealed.size(); ++i) {
            shown += revealed[i];
            if (i + 1 < revealed.size() || batch.endsWithBreak) {
                shown += "\r\n";
            }
        }
    } else if (fit.columns < batch.columns) {
        shown = core::layoutBatch(batch.entries, fit.columns);
    } else {
        shown = batchText_;
    }
    winners->setText(toolkit::fromGbk(shown));

    double size = fit.pixelSize;
    // A font the operator chose in points is shown in points, the size that gives those pixels.
    const bool points = winners->font().pointSizeF() > 0;
    const double pointsPerPixel = 72.0 / std::max(winners->logicalDpiY(), 1);
    const auto showAt = [&](double pixelSize) {
        if (pixelSize == ownPixelSize) {
            font = winners->font();
        } else if (points) {
            font.setPointSizeF(pixelSize * pointsPerPixel);
        } else {
            font.setPixelSize(std::max(1, int(pixelSize)));
        }
        if (font != winners->shownFont()) {
            winners->setShownFont(font);
        }
    };
    showAt(size);
    // Glyphs are not quite proportional to sizes: a little less until the text fits.
    for (int step = 0; step < kShrinkSteps && size > 1 && !fits(); ++step) {
        size = std::max(1.0, std::min(size - kSizeStep, size * kShrinkStep));
        showAt(size);
    }
    // Lines are a little closer than a whole line spacing each: a little larger while it fits.
    for (int step = 0; step < kShrinkSteps && size + kSizeStep <= largest && fits(); ++step) {
        showAt(size + kSizeStep);
        if (!fits()) {
            showAt(size);
            break;
        }
        size += kSizeStep;
    }
    if (!drawnBatch_) {
        rollingSizeLimit_ = size;
        rollingColumns_ = fit.columns;
    }
    // A size above the operator's needs a taller label than the cycle gave it.
    const int needed = std::min(winners->textRect().height(), roomHeight);
    if (size > ownPixelSize && needed > winners->height()) {
        winners->resize(winners->width(), needed);
    }
}

void QtStage::setWinnersVisible(bool visible) {
    controls_.winners->setVisible(visible);
}

void QtStage::fitWinnersHeight(int batchSize) {
    toolkit::TransparentLabel* winners = controls_.winners;
    // A cycle starts: its frames are shown in the operator's font unless it does not fit.
    winners->showOwnFont();
    drawnBatch_ = false;
    rollingSizeLimit_ = 0;
    // floor(size × 1.8) per entry leaves room for a line of the usual Chinese faces; a face
    // with more room between its lines gets that room, or the last winners would be cut off.
    const qint64 line = std::max(
        {0, titleHeight(winners->font().pointSize()), QFontMetrics(winners->font()).lineSpacing()});
    const qint64 height = std::clamp<qint64>(line * batchSize, 0, QWIDGETSIZE_MAX);
    winners->resize(winners->width(), static_cast<int>(height));
}

void QtStage::setCongratulationText(const std::string& text) {
    controls_.congrats->setText(toolkit::fromGbk(text));
}

void QtStage::setCongratulationVisible(bool visible) {
    controls_.congrats->setVisible(visible);
}

void QtStage::showProgress(const std::string& text) {
    toolkit::TransparentLabel* progress = controls_.progress;
    progress->setText(toolkit::fromGbk(text));
    progress->resize(progressLabelWidth(text.size(), layoutScale_), progress->height());
    const QColor colour = controls_.subtitle->textColour();
    progress->setTextColour(colour);
    controls_.levelLabel->setTextColour(colour);
}

void QtStage::showStopButton(bool rolling) {
    if (rolling) {
        controls_.start->hide();
        controls_.stop->show();
        controls_.stop->setFocus(Qt::OtherFocusReason);
    } else {
        controls_.start->show();
        controls_.start->setFocus(Qt::OtherFocusReason);
        controls_.stop->hide();
    }
}

void QtStage::focusStartButton() {
    controls_.start->setFocus(Qt::OtherFocusReason);
}

void QtStage::raiseDrawControls() {
    controls_.levelBox->raise();
    controls_.start->raise();
    controls_.stop->raise();
}

bool QtStage::backgroundMusicOn() const {
    return musicOn_.isChecked();
}

void QtStage::openFireworks() {
    fireworks_.openFireworks();
}

void QtStage::closeFireworks() {
    fireworks_.closeFireworks();
}

bool QtStage::fireworksOpen() const {
    return fireworks_.isOpen();
}

void QtStage::scheduleFrame(int milliseconds) {
    // Called right after a scroll frame has been put on the label.
    const qint64 now = frameClockNs();
    if (!frameLogPath_.empty()) {
        frameTimesUs_.push_back(now / 1000);
    }
    rescheduled_ = true;
    framePeriodMs_ = milliseconds;
    const qint64 start = inFrame_ ? frameStartNs_ : now;
    frameDueNs_ = start + milliseconds * kNsPerMs;
    const qint64 wait = (frameDueNs_ - now + kNsPerMs / 2) / kNsPerMs;
    frameTimer_.start(static_cast<int>(std::max<qint64>(wait, 0)));
}

void QtStage::frameTimeout() {
    // A popup menu or a modal dialog runs an event loop of its own; the scrolling stands still
    // until it is closed, looking again a frame period later.
    if (QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr) {
        frameDueNs_ = frameClockNs() + framePeriodMs_ * kNsPerMs;
        frameTimer_.start(framePeriodMs_);
        return;
    }
    const qint64 now = frameClockNs();
    // The next frame is due one period after this one was due, so the time a frame takes
    // does not add up from frame to frame. After a hold-up of more than a period (a
    // dialog, a busy machine) the count starts afresh instead of hurrying to catch up.
    frameStartNs_ = (now - frameDueNs_ > framePeriodMs_ * kNsPerMs) ? now : frameDueNs_;
    inFrame_ = true;
    rescheduled_ = false;
    emit frameDue();
    inFrame_ = false;
    if (!rescheduled_) {
        writeFrameLog();
    }
}

void QtStage::setFrameLog(std::string path) {
    if (path.empty()) {
        frameTimesUs_.clear();
    }
    frameLogPath_ = std::move(path);
}

void QtStage::writeFrameLog() {
    if (frameLogPath_.empty() || frameTimesUs_.empty()) {
        return;
    }
    event::writeFrameLog(frameLogPath_, frameTimesUs_);
    frameTimesUs_.clear();
}

void QtStage::armAutoStop(int milliseconds) {
    autoStopTimer_.start(milliseconds);
}

void QtStage::disarmAutoStop() {
    autoStopTimer_.stop();
}

void QtStage::scheduleFireworksEnd(int milliseconds) {
    fireworksTimer_.start(milliseconds);
}

void QtStage::cancelFireworksEnd() {
    fireworksTimer_.stop();
}

void QtStage::quitAtOnce() {
    // No exit dialog, no saving, no close handlers: the process ends here. The file locks
    // go with the process.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace stage
