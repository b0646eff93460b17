/*
 * Connects the settings panel's widgets to the stage's session, settings file and picture files.
 * The panel sits in an optional that stays empty until widgets() calls build(), so methods that
 * may run earlier test it first and do nothing. Field values reach the draw session through the
 * binding made in build(), and save() takes them from that session instead of asking the widgets.
 * Whether the panel counts as shown is read from its frame's hidden flag, with no second flag to
 * keep in step.
 */
#include "settings_panel_controller.h"

#include "core/number_text.h"
#include "event/stage_files.h"
#include "operator_ui/password_window.h"
#include "platform/files.h"
#include "settings/save_settings.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/draw_controller.h"
#include "stage/press_filter.h"
#include "stage/qt_stage.h"
#include "stage/stage_appearance.h"
#include "stage/stage_layout.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/transparent_label.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace stage {

namespace keys = settings::keys;

namespace {

// Moves the panel while the left button is held after a press on its icon, its title or an
// uncovered part of its frame, as a window follows a drag of its caption.
class PanelDrag : public QObject {
  public:
    // The frame is also the filter's QObject parent, so the filter is destroyed together with the
    // panel it moves.
    explicit PanelDrag(QWidget* frame) : QObject(frame), frame_(frame) {}

    void watch(QWidget* handle) { handle->installEventFilter(this); }

  protected:
    // True consumes the event, so the watched widget does not get it; false lets it through
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            // Presses that the frame's children pass on reach the frame as well; only the
            // frame's own uncovered parts drag it.
            if (watched == frame_ && frame_->childAt(mouse->position().toPoint()) != nullptr) {
                return false;
            }
            // The two starting points are taken once per drag, and every later position is worked
            // out from them, so small errors cannot add up over many moves.
            dragging_ = true;
            // Screen coordinates are needed here: positions local to the handle would shift as the
            // frame moves under the mouse.
            startGlobal_ = mouse->globalPosition().toPoint();
            startPos_ = frame_->pos();
            return true;
        }
        case QEvent::MouseMove:
            if (!dragging_) {
                return false;
            }
            follow(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Releasing another button in the middle of a drag is passed on and the drag goes on.
            if (!dragging_ || mouse->button() != Qt::LeftButton) {
                return false;
            }
            // The mouse may have moved since the last move event, so the release position is
            // applied before the drag ends.
            follow(mouse);
            dragging_ = false;
            return true;
        }
        default:
            return false;
        }
    }

  private:
    // The frame moves by as much as the mouse has moved since the press: pressed at (500, 300)
    // with the frame at (100, 80), a mouse at (530, 290) puts the frame at (130, 70).
    void follow(const QMouseEvent* mouse) {
        frame_->move(startPos_ + mouse->globalPosition().toPoint() - startGlobal_);
    }

    QWidget* frame_;
    bool dragging_ = false;
    QPoint startGlobal_;
    QPoint startPos_;
};

} // namespace

// Only the reference is stored, so the stage must outlive the controller.
SettingsPanelController::SettingsPanelController(StageWindow& stage) : stage_(stage) {}

// The reference stays good for the controller's lifetime, because the optional is filled once and
// not emptied again.
const operator_ui::SettingsPanel& SettingsPanelController::widgets() {
    if (!panel_) {
        build();
    }
    return *panel_;
}

// isHidden() looks at the frame's own flag, while isVisible() would also depend on its parents;
// the panel therefore still counts as shown while the stage itself is off the screen.
bool SettingsPanelController::shown() const {
    return panel_ && !panel_->frame->isHidden();
}

void SettingsPanelController::raiseGroup() {
    if (panel_) {
        panel_->group->raise();
    }
}

void SettingsPanelController::showSession() {
    if (panel_) {
        operator_ui::showSessionInPanel(*panel_, stage_.session());
    }
}

void SettingsPanelController::showPictureIndicators() {
    if (!panel_) {
        return;
    }
    // Levels count from 1 and the widget arrays from 0, so level 1 writes to choose[0]. The disk
    // is asked again on each call.
    for (int n = 1; n <= core::kLevelCount; ++n) {
        const std::string picture = stage_.folder().file(event::prizePicture(n));
        panel_->choose[n - 1]->setText(platform::fileExists(picture) ? QStringLiteral("《有")
                                                                     : QStringLiteral("《无"));
    }
    if (!panel_->frame->isHidden()) {
        panel_->frame->raise();
    }
}

// The panel must be stored before the last two calls: installActions() dereferences it, and
// showPictureIndicators() would return without setting the button texts.
void SettingsPanelController::build() {
    panel_ = operator_ui::buildSettingsPanel(&stage_);
    operator_ui::bindPanelToSession(*panel_, stage_.session());
    operator_ui::showSessionInPanel(*panel_, stage_.session());
    // No control of the stage answers the right button with a menu of its own.
    for (QLineEdit* edit : panel_->frame->findChildren<QLineEdit*>()) {
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    installActions();
    showPictureIndicators();
}

void SettingsPanelController::installActions() {
    const operator_ui::SettingsPanel& p = *panel_;
    // With the stage as context, Qt drops these connections when the stage is destroyed. The slots
    // listen to clicked, which setChecked() does not send, so filling the boxes from the session
    // writes nothing back to the settings file.
    QWidget* context = &stage_;
    QObject::connect(p.save, &QPushButton::clicked, context, [this] { save(); });
    for (int i = 0; i < core::kLevelCount; ++i) {
        QObject::connect(p.choose[i], &QPushButton::clicked, context,
                         [this, i] { choosePrizePicture(i + 1); });
        QObject::connect(p.clear[i], &QPushButton::clicked, context,
                         [this, i] { clearPrizePicture(i + 1); });
    }

    // The four boxes that act at once; the session's flags follow every box already.
    QObject::connect(p.effectsDisabled, &QCheckBox::clicked, context, [this](bool checked) {
        QtStage& view = stage_.draw().stageView();
        if (view.fireworksOpen()) {
            view.closeFireworks();
        }
        stage_.settingsFile().writeValue(keys::zbt, keys::effectsDisabled,
                                         settings::encodeFlag(checked));
    });
    QObject::connect(p.maskEnabled, &QCheckBox::clicked, context, [this](bool checked) {
        // The mask is written as a whole, so its other values are taken from the session and only
        // the enabled flag comes from the click.
        settings::StoredMask mask = settings::maskOf(stage_.session().options);
        mask.enabled = checked;
        settings::writeMask(stage_.settingsFile(), mask);
    });
    QObject::connect(p.englishButtons, &QCheckBox::clicked, context, [this](bool checked) {
        stage_.appearance().applyButtonFaces(checked);
        stage_.settingsFile().writeValue(keys::zbt, keys::englishButtons,
                                         settings::encodeFlag(checked));
    });
    QObject::connect(p.hideButtons, &QCheckBox::clicked, context, [this](bool checked) {
        stage_.layout().applyButtonHeight(checked);
        stage_.settingsFile().writeValue(keys::zbt, keys::hideButtons,
                                         settings::encodeFlag(checked));
    });

    auto* close = new PressFilter(
        Qt::LeftButton,
        [this](QWidget*, QMouseEvent*) {
            hidePanel();
            return true;
        },
        p.closeMark);
    close->watch(p.closeMark);

    // One filter serves all three handles, so they share a single drag state.
    auto* drag = new PanelDrag(p.frame);
    drag->watch(p.frame);
    drag->watch(p.icon);
    drag->watch(p.caption);
}

void SettingsPanelController::openPasswordWindow() {
    // exec() returns only when the window closes, so the window can live on the stack and its
    // callback can use this controller.
    operator_ui::PasswordWindow window(
        stage_.settingsFile(), [this] { showPanel(); }, stage_.prompt(),
        stage_.prompt().parentWindow());
    window.exec();
}

void SettingsPanelController::showPanel() {
    // Called for its side effect: the lines below dereference the panel.
    widgets();
    panel_->group->show();
    panel_->frame->show();
    panel_->frame->raise();
    // hidePanel() and a completed save() leave the button disabled, so each opening enables it
    // again.
    panel_->save->setEnabled(true);
    event::makePrizePictureDirectory(stage_.folder().directory);
}

// Hiding neither saves nor reverts: what the fields have already put into the session stays there.
void SettingsPanelController::hidePanel() {
    if (!panel_) {
        return;
    }
    panel_->frame->hide();
    panel_->save->setEnabled(false);
}

void SettingsPanelController::save() {
    settings::SettingsFile& file = stage_.settingsFile();
    core::DrawSession& session = stage_.session();
    const StageControls& controls = stage_.controls();
    settings::saveDrawOptions(file, session);
    controls.levelLabel->setText(toolkit::fromGbk(session.options.levelPrompt));

    // Refilled without a level choice: neither the box nor its text field reports the change.
    // A save in the middle of the event keeps the level on the stage, its text and its picture,
    // while the level is still listed.
    QComboBox* box = controls.levelBox;
    // Copied first, because the refill below empties the session's text.
    const QString current = toolkit::fromGbk(session.levelBoxText);
    const settings::SavedNames names = [&] {
        // Both blockers end with the lambda, so the box reports changes again before any prompt
        // opens.
        const QSignalBlocker boxBlocker(box);
        const QSignalBlocker fieldBlocker(box->lineEdit());
        box->clear();
        box->clearEditText();
        session.levelBoxText.clear();
        const settings::SavedNames saved = settings::saveLevelNames(file, session);
        for (const std::string& name : saved.listed) {
            box->addItem(toolkit::fromGbk(name));
        }
        // Without MatchCaseSensitive the fixed-string match would ignore case. A name that was
        // renamed or removed gives -1, the same as no choice.
        box->setCurrentIndex(
            current.isEmpty()
                ? -1
                : box->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        if (box->currentIndex() < 0) {
            box->clearEditText();
        } else {
            session.levelBoxText = toolkit::toGbk(current);
        }
        return saved;
    }();
    const bool levelKept = box->currentIndex() >= 0;
    if (names.duplicateLevel) {
        stage_.prompt().ask(toolkit::gbkFromUtf8("有重复的奖项名称！请重新设置！"),
                            toolkit::gbkFromUtf8("错误"), core::Buttons::Ok, core::Icon::Error);
        // The panel stays open with Save enabled for another try; the draw options have been
        // written by now, but the scroll period is unchanged.
        return;
    }

    if (!levelKept) {
        controls.picture->clear();
    }
    stage_.layout().applyPictureSize();
    widgets().frame->hide();
    session.scrollPeriodMs = core::readInteger(session.options.scrollSpeed);
    // With the level kept, the picture shows only if one is loaded; with no level it was cleared
    // above and is hidden.
    controls.picture->setVisible(levelKept && controls.picture->hasPicture());
    panel_->save->setEnabled(false);
    file.hide();
    stage_.prompt().message(toolkit::gbkFromUtf8("设置完毕！抽奖过程中，请不要再修改奖项设置！"));
}

// A cancelled dialog leaves the level's present picture file alone.
void SettingsPanelController::choosePrizePicture(int level) {
    const auto chosen = stage_.prompt().openFile(QStringLiteral("图形文件(*.jpg)|*.jpg"));
    if (!chosen) {
        return;
    }
    event::copyPrizePicture(stage_.folder().directory, level, chosen->toStdString());
}

void SettingsPanelController::clearPrizePicture(int level) {
    event::removePrizePicture(stage_.folder().directory, level);
}

} // namespace stage
