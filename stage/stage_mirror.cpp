/*
 * Ties the event's mirror to the stage: commits reach it through the folder's records, and its
 * reports come back to showStatus(), which keeps the status, updates the corner mark and emits
 * statusChanged. Reports are queued to this object's thread, so widgets are touched only there.
 * The records hold a plain pointer to the mirror, which is set in the constructor and must be
 * cleared before the mirror goes.
 */
#include "stage_mirror.h"

#include "settings/settings_keys.h"
#include "toolkit/gbk_text.h"

#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace stage {

namespace keys = settings::keys;

namespace {

constexpr int kMarkSize = 6;
constexpr int kMarkMargin = 2;

// A dot in the stage's corner, painted in the colour of the mirror's state.
class MirrorMark : public QWidget {
  public:
    explicit MirrorMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("标记_备份"));
        setFixedSize(kMarkSize, kMarkSize);
    }
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(rect());
    }

  private:
    QColor colour_;
};

// The default also covers Off, whose grey is not seen because showStatus() hides the mark.
QColor colourOf(event::MirrorStatus::State state) {
    switch (state) {
    case event::MirrorStatus::State::Done:
        return QColor(40, 160, 70, 160);
    case event::MirrorStatus::State::Failed:
        return QColor(220, 40, 40, 200);
    default:
        return QColor(128, 128, 128, 140);
    }
}

} // namespace

StageMirror::StageMirror(QWidget& stage, event::EventFolder& folder, toolkit::QtPrompt& prompt)
    : stage_(stage), folder_(folder), prompt_(prompt), mark_(new MirrorMark(&stage)) {
    const QString mirrorFolder =
        toolkit::fromGbk(folder.settings.readValue(keys::beifen, keys::mirrorDirectory));
    mirror_ = std::make_unique<event::EventMirror>(
        folder.directory, mirrorFolder.toStdString(), [this](const event::MirrorStatus& status) {
            // The status is captured by value because the call runs later, after the callback's
            // reference may have ended. Calls still queued when this object is destroyed are
            // dropped.
            QMetaObject::invokeMethod(
                this, [this, status] { showStatus(status); }, Qt::QueuedConnection);
        });
    folder.records.setMirror(mirror_.get());
    stage.installEventFilter(this);
    showStatus(mirror_->status());
    mirror_->update();
}

// The records let go first, so that no commit reaches a destroyed mirror.
StageMirror::~StageMirror() {
    folder_.records.setMirror(nullptr);
    mirror_.reset();
}

void StageMirror::chooseFolder() {
    const QString current = QString::fromStdString(mirror_->mirrorDirectory());
    const auto chosen = prompt_.chooseFolder(QStringLiteral("备份位置"),
                                             current.isEmpty() ? QDir::homePath() : current);
    // A cancelled dialog changes nothing.
    if (!chosen) {
        return;
    }
    const QString folder = QDir(*chosen).absolutePath();
    const std::string& run = folder_.directory;
    if (const auto problem = event::mirrorPlacementProblem(run, folder.toStdString())) {
        prompt_.message(toolkit::gbkFromUtf8("不能选这个备份位置：" + *problem + "。"));
        return;
    }
    // Past the question, takeOver is true only if the operator answered Yes; No is the default.
    const bool takeOver = event::mirrorServesAnother(run, folder.toStdString());
    if (takeOver &&
        prompt_.ask(toolkit::toGbk(QStringLiteral(
                        "这个备份位置已经是另一个活动文件夹的备份。改为本活动文件夹的"
                        "备份吗？原有的备份会被覆盖。")),
                    {}, core::Buttons::YesNoDefaultNo, core::Icon::Question) != core::Answer::Yes) {
        return;
    }
    folder_.settings.writeValue(keys::beifen, keys::mirrorDirectory, toolkit::toGbk(folder));
    mirror_->setMirrorDirectory(folder.toStdString(), takeOver);
    showStatus(mirror_->status());
}

QString StageMirror::statusText() const {
    return QString::fromStdString(status_.text());
}

void StageMirror::showStatus(const event::MirrorStatus& status) {
    // Stored first, because statusText() reads it below.
    status_ = status;
    auto* mark = static_cast<MirrorMark*>(mark_);
    mark->setColour(colourOf(status.state));
    mark->setToolTip(statusText());
    mark->setVisible(status.state != event::MirrorStatus::State::Off);
    placeMark();
    emit statusChanged(statusText());
}

bool StageMirror::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &stage_ && event->type() == QEvent::Resize) {
        placeMark();
    }
    // The resize is only observed; the stage still handles it.
    return QObject::eventFilter(watched, event);
}

// On a 1920 × 1080 stage the mark goes to (1912, 1072): 6 pixels of mark and 2 of margin. Raising
// it keeps sibling widgets from covering it.
void StageMirror::placeMark() {
    mark_->move(stage_.width() - kMarkSize - kMarkMargin,
                stage_.height() - kMarkSize - kMarkMargin);
    mark_->raise();
}

} // namespace stage
