// The settings panel's behaviour: shown behind the password, hidden by "メ", dragged by its
// header, Save with its fixed order of writes, the prize pictures, and the four check boxes
// that act and store at once.
#include "core/number_text.h"
#include "event/stage_files.h"
#include "operator_ui/password_window.h"
#include "settings/save_settings.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/press_filter.h"
#include "stage/qt_stage.h"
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

namespace screen {

namespace keys = settings::keys;

namespace {

// Moves the panel while the left button is held after a press on its icon, its title or an
// uncovered part of its frame, as a window follows a drag of its caption.
class PanelDrag : public QObject {
  public:
    explicit PanelDrag(QWidget* frame) : QObject(frame), frame_(frame) {}

    void watch(QWidget* handle) { handle->installEventFilter(this); }

  protected:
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
            dragging_ = true;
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
            if (!dragging_ || mouse->button() != Qt::LeftButton) {
                return false;
            }
            follow(mouse);
            dragging_ = false;
            return true;
        }
        default:
            return false;
        }
    }

  private:
    void follow(const QMouseEvent* mouse) {
        frame_->move(startPos_ + mouse->globalPosition().toPoint() - startGlobal_);
    }

    QWidget* frame_;
    bool dragging_ = false;
    QPoint startGlobal_;
    QPoint startPos_;
};

} // namespace

void StageWindow::installPanelActions() {
    const SettingsPanel& p = panel_;
    connect(p.save, &QPushButton::clicked, this, [this] { saveSettings(); });
    for (int i = 0; i < core::kLevelCount; ++i) {
        connect(p.choose[i], &QPushButton::clicked, this, [this, i] { choosePrizePicture(i + 1); });
        connect(p.clear[i], &QPushButton::clicked, this, [this, i] { clearPrizePicture(i + 1); });
    }

    // The four boxes that act at once; the session's flags follow every box already.
    connect(p.effectsDisabled, &QCheckBox::clicked, this, [this](bool checked) {
        if (stage_->fireworksOpen()) {
            stage_->closeFireworks();
        }
        writeSetting(keys::zbt, keys::effectsDisabled, settings::encodeFlag(checked));
    });
    connect(p.maskEnabled, &QCheckBox::clicked, this, [this](bool checked) {
        settings::StoredMask mask = settings::maskOf(session_.options);
        mask.enabled = checked;
        settings::writeMask(settings_, mask);
    });
    connect(p.englishButtons, &QCheckBox::clicked, this, [this](bool checked) {
        applyButtonFaces(checked);
        writeSetting(keys::zbt, keys::englishButtons, settings::encodeFlag(checked));
    });
    connect(p.hideButtons, &QCheckBox::clicked, this, [this](bool checked) {
        applyButtonHeight(checked);
        writeSetting(keys::zbt, keys::hideButtons, settings::encodeFlag(checked));
    });

    auto* close = new PressFilter(
        Qt::LeftButton,
        [this](QWidget*, QMouseEvent*) {
            hideSettingsPanel();
            return true;
        },
        p.closeMark);
    close->watch(p.closeMark);

    auto* drag = new PanelDrag(p.frame);
    drag->watch(p.frame);
    drag->watch(p.icon);
    drag->watch(p.caption);
}

void StageWindow::openPasswordWindow() {
    PasswordWindow window(
        settings_, [this] { showSettingsPanel(); }, prompt_.parentWindow());
    window.exec();
}

void StageWindow::showSettingsPanel() {
    panel_.group->show();
    panel_.frame->show();
    panel_.frame->raise();
    panel_.save->setEnabled(true);
    event::makePrizePictureDirectory(environment_.runDirectory.toStdString());
}

void StageWindow::hideSettingsPanel() {
    panel_.frame->hide();
    panel_.save->setEnabled(false);
}

void StageWindow::saveSettings() {
    settings::saveDrawOptions(settings_, session_);
    controls_.levelLabel->setText(toolkit::fromGbk(session_.options.levelPrompt));

    // Refilled without a level choice: neither the box nor its text field reports the change.
    QComboBox* box = controls_.levelBox;
    const settings::SavedNames names = [&] {
        const QSignalBlocker boxBlocker(box);
        const QSignalBlocker fieldBlocker(box->lineEdit());
        box->clear();
        box->clearEditText();
        session_.levelBoxText.clear();
        const settings::SavedNames saved = settings::saveLevelNames(settings_, session_);
        for (const std::string& name : saved.listed) {
            box->addItem(toolkit::fromGbk(name));
        }
        box->setCurrentIndex(-1);
        box->clearEditText();
        return saved;
    }();
    if (names.duplicateLevel) {
        prompt_.ask(toolkit::gbkFromUtf8("有重复的奖项名称！请重新设置！"),
                    toolkit::gbkFromUtf8("错误"), core::Buttons::Ok, core::Icon::Error);
        return;
    }

    controls_.picture->clear();
    applyPictureSize();
    panel_.frame->hide();
    session_.scrollPeriodMs = core::readInteger(session_.options.scrollSpeed);
    controls_.picture->hide();
    panel_.save->setEnabled(false);
    settings_.hide();
    prompt_.message(toolkit::gbkFromUtf8("设置完毕！抽奖过程中，请不要再修改奖项设置！"));
}

void StageWindow::choosePrizePicture(int level) {
    const auto chosen = prompt_.openFile(QStringLiteral("图形文件(*.jpg)|*.jpg"));
    if (!chosen) {
        return;
    }
    event::copyPrizePicture(environment_.runDirectory.toStdString(), level, chosen->toStdString());
}

void StageWindow::clearPrizePicture(int level) {
    event::removePrizePicture(environment_.runDirectory.toStdString(), level);
}

} // namespace screen
