#include "press_code_mark.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <algorithm>

namespace stage {

namespace {

// The smallest text, on a small stage, and the text's share of the stage's height: a photo
// from the back of the hall must still read it on a large one.
constexpr int kSmallestPixelSize = 14;
constexpr int kStageHeightsPerText = 60;

} // namespace

PressCodeMark::PressCodeMark(const event::RecordFiles& records, QWidget* stage)
    : toolkit::TransparentLabel(stage), records_(records) {
    setObjectName(QStringLiteral("标签_校验码"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(kSmallestPixelSize);
    setFont(font);
    setTextColour(Qt::white);
    setShadowed(true);
    setAlignment(Qt::AlignRight);
    stage->installEventFilter(this);
    refresh();
}

void PressCodeMark::refresh() {
    setText(QString::fromStdString(event::latestPressLine(records_.auditLog())));
    place();
    raise();
}

void PressCodeMark::showRolling() {
    setText(QString::fromStdString(event::rollingPressLine(records_.nextPress())));
    place();
    raise();
}

bool PressCodeMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        place();
    }
    return toolkit::TransparentLabel::eventFilter(watched, event);
}

// In the bottom right corner, as wide as its text, left of the mirror's few pixels there.
void PressCodeMark::place() {
    const auto* stage = parentWidget();
    const int pixelSize = std::max(
        kSmallestPixelSize, (stage->height() + kStageHeightsPerText - 1) / kStageHeightsPerText);
    if (font().pixelSize() != pixelSize) {
        QFont scaled = font();
        scaled.setPixelSize(pixelSize);
        setFont(scaled);
    }
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text()) + 8;
    const int height = metrics.height() + 4;
    setGeometry(stage->width() - width - 20, stage->height() - height - 4, width, height);
}

} // namespace stage
