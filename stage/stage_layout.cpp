// Screen layout and repositioning: the interface modes, the default layout, the saved
// positions and the Ctrl-drags of the movable elements.
#include "stage_layout.h"

#include "core/number_text.h"
#include "platform/window_manager/full_screen_state.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/layout_rules.h"
#include "stage/stage_menu.h"
#include "stage/stage_window.h"
#include "toolkit/ctrl_drag.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace stage {

namespace keys = settings::keys;

namespace {

// The smallest windowed size, as a window frame allows: a stored size of 0 or less (or no
// number) must not leave a window that cannot be seen or grabbed.
constexpr int kMinimumWindowWidth = 160;
constexpr int kMinimumWindowHeight = 120;

// The farthest a stored place may put an element: Qt's own limit of a widget's extent. Qt
// adds a widget's size to its place in int arithmetic, and anything this far is off screen.
constexpr int kFarthestPosition = QWIDGETSIZE_MAX;

// Presses on a label that lies above the prize picture, where the picture is beneath: they go
// to the picture (its Ctrl-drag, its popup menu), as they did when it lay on top.
class PressThrough : public QObject {
  public:
    PressThrough(QWidget* label, QWidget* picture) : QObject(label), picture_(picture) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF global = mouse->globalPosition();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            forwarding_ = picture_->isVisible() &&
                          picture_->rect().contains(picture_->mapFromGlobal(global).toPoint());
        }
        if (!forwarding_) {
            return false;
        }
        QMouseEvent copy(type, picture_->mapFromGlobal(global), global, mouse->button(),
                         mouse->buttons(), mouse->modifiers());
        QCoreApplication::sendEvent(picture_, &copy);
        if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
            forwarding_ = false;
        }
        return true;
    }

  private:
    QWidget* picture_;
    bool forwarding_ = false;
};

// A stored size no larger than the screen: a bigger window or picture shows nothing more,
// while the memory that draws it grows with its area.
QSize withinScreen(int width, int height, QSize minimum, QSize screen) {
    return {std::clamp(width, minimum.width(), std::max(minimum.width(), screen.width())),
            std::clamp(height, minimum.height(), std::max(minimum.height(), screen.height()))};
}

} // namespace

StageLayout::StageLayout(StageWindow& stage) : stage_(stage) {}

void StageLayout::applyInterfaceMode(InterfaceMode mode) {
    QWidget& window = stage_;
    const bool wasVisible = window.isVisible();
    mode_ = mode;
    const QSize screen = stage_.environment().screenSize;
    if (mode == InterfaceMode::FullScreen) {
        window.setWindowFlag(Qt::FramelessWindowHint, true);
        // The window manager's full-screen state keeps panels and docks off the stage; the
        // geometry is set on both sides of it, so that the manager finds the chosen screen
        // and a desktop without a manager still shows the stage at the screen's size.
        const QRect whole(stage_.environment().screenOrigin, screen);
        if (QScreen* chosen = QGuiApplication::screenAt(whole.center())) {
            window.setScreen(chosen);
        }
        window.setGeometry(whole);
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
        window.setGeometry(whole);
    } else {
        // The full-screen state is left before the frame comes back: the window manager
        // would otherwise frame the new window around the stage's place, its title bar off the
        // screen.
        const QPoint place = window.pos();
        window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
        window.setWindowFlag(Qt::FramelessWindowHint, false);
        const settings::SettingsFile& file = stage_.settingsFile();
        int width = screen.width() - 20;
        int height = screen.height() - 20;
        if (!file.readValue(keys::weizhi, keys::windowWidth).empty()) {
            width = core::readInteger(file.readValue(keys::weizhi, keys::windowWidth));
            height = core::readInteger(file.readValue(keys::weizhi, keys::windowHeight));
        }
        window.move(place);
        window.resize(
            withinScreen(width, height, {kMinimumWindowWidth, kMinimumWindowHeight}, screen));
    }
    const MenuMarks& marks = stage_.menu().marks();
    marks.fullScreen->setChecked(mode == InterfaceMode::FullScreen);
    marks.windowed->setChecked(mode == InterfaceMode::Windowed);
    stage_.settingsFile().writeValue(keys::zbt, keys::interfaceMode,
                                     toolkit::gbkFromUtf8(mode == InterfaceMode::FullScreen
                                                              ? keys::fullScreenMode
                                                              : keys::windowedMode));
    // Changing the frame hides a shown window; it comes back in its new form.
    if (wasVisible) {
        window.show();
        // Showing the window again, the toolkit merges its state into the states it finds on the
        // window, and the manager, letting go of the hidden window, may erase them afterwards:
        // the window came back in the state it had, or in none. The state, asked for once more
        // after the new map, is what the manager handles last.
        platform::askForFullScreenState(*window.windowHandle(), mode == InterfaceMode::FullScreen);
    }
}

void StageLayout::applyDefaultLayoutBeforeSettings() {
    stage_.setGeometry(QRect(stage_.environment().screenOrigin, stage_.environment().screenSize));
    const StageControls& c = stage_.controls();
    const int w = stage_.width();
    for (QWidget* wide : {static_cast<QWidget*>(c.mainTitle), static_cast<QWidget*>(c.subtitle),
                          static_cast<QWidget*>(c.congrats)}) {
        wide->resize(w, wide->height());
    }
}

void StageLayout::applyDefaultLayoutAfterSettings() {
    const StageControls& c = stage_.controls();
    const int w = stage_.width();
    const int h = stage_.height();
    c.start->move(centredLeft(w, c.start->width()), c.start->y());
    c.stop->move(centredLeft(w, c.stop->width()), c.stop->y());
    c.handle->move(c.start->x() + c.start->width(), c.start->y());
    c.winners->setGeometry(0, c.winners->y(), w, c.winners->height());
    c.congrats->move(0, c.congrats->y());
    c.levelBox->move(c.levelBox->x(), h - c.levelBox->height() - 60);
    c.levelLabel->move(c.levelLabel->x(), h - c.levelLabel->height() - 55);
    c.progress->move(c.progress->x(), h - c.progress->height() - 55);
    c.mainTitle->resize(c.mainTitle->width(), titleHeight(c.mainTitle->font().pointSize()));
    c.subtitle->resize(c.subtitle->width(), titleHeight(c.subtitle->font().pointSize()));
}

void StageLayout::restoreSavedPositions() {
    const int savedWidth =
        core::readInteger(stage_.settingsFile().readValue(keys::weizhi, keys::screenWidth));
    const int savedHeight =
        core::readInteger(stage_.settingsFile().readValue(keys::weizhi, keys::screenHeight));
    const int currentWidth = stage_.environment().screenSize.width();
    const int currentHeight = stage_.environment().screenSize.height();
    const auto left = [&](std::string_view key) {
        return std::clamp(
            scaledCoordinate(core::readInteger(stage_.settingsFile().readValue(keys::zweizhi, key)),
                             currentWidth, savedWidth),
            -kFarthestPosition, kFarthestPosition);
    };
    const auto top = [&](std::string_view key) {
        return std::clamp(
            scaledCoordinate(core::readInteger(stage_.settingsFile().readValue(keys::zweizhi, key)),
                             currentHeight, savedHeight),
            -kFarthestPosition, kFarthestPosition);
    };
    const auto stored = [&](std::string_view key) {
        return !stage_.settingsFile().readValue(keys::zweizhi, key).empty();
    };
    // Each coordinate separately: an empty key leaves the default layout's value.
    const auto restore = [&](QWidget* element, const keys::PositionKeys& k) {
        if (stored(k.left)) {
            element->move(left(k.left), element->y());
        }
        if (stored(k.top)) {
            element->move(element->x(), top(k.top));
        }
    };
    const StageControls& c = stage_.controls();
    restore(c.mainTitle, keys::mainTitlePosition);
    restore(c.subtitle, keys::subtitlePosition);
    restore(c.congrats, keys::congratsPosition);
    restore(c.winners, keys::winnersPosition);
    restore(c.picture, keys::picturePosition);
    // The prize's name has no place of its own: it stands above the picture, as a drag leaves it.
    c.prizeName->move(c.picture->x(), c.picture->y() - c.prizeName->height());
    restore(c.levelLabel, keys::levelLabelPosition);
    restore(c.levelBox, keys::levelBoxPosition);
    restore(c.progress, keys::progressPosition);
    // The Start button's keys govern the trio of Start, Stop and the handle.
    if (stored(keys::startButtonPosition.left)) {
        c.start->move(left(keys::startButtonPosition.left), c.start->y());
        c.stop->move(left(keys::stopButtonPosition.left), c.stop->y());
        c.handle->move(left(keys::handlePosition.left), c.handle->y());
    }
    if (stored(keys::startButtonPosition.top)) {
        c.start->move(c.start->x(), top(keys::startButtonPosition.top));
        c.stop->move(c.stop->x(), top(keys::stopButtonPosition.top));
        c.handle->move(c.handle->x(), top(keys::handlePosition.top));
    }
    fitWinnersBand();
}

void StageLayout::applyPictureSize() {
    const core::DrawOptions& o = stage_.session().options;
    stage_.controls().picture->resize(withinScreen(core::readInteger(o.pictureWidth),
                                                   core::readInteger(o.pictureHeight), {0, 0},
                                                   stage_.environment().screenSize));
}

void StageLayout::writePosition(const QWidget* element, std::string_view leftKey,
                                std::string_view topKey) {
    stage_.settingsFile().writeValue(keys::zweizhi, leftKey, std::to_string(element->x()));
    stage_.settingsFile().writeValue(keys::zweizhi, topKey, std::to_string(element->y()));
}

void StageLayout::saveAllPositions() {
    stage_.settingsFile().writeValue(keys::zbt, keys::layoutDragged,
                                     settings::encodeFlag(placesDragged_));
    stage_.settingsFile().writeValue(keys::weizhi, keys::screenWidth,
                                     std::to_string(stage_.environment().screenSize.width()));
    stage_.settingsFile().writeValue(keys::weizhi, keys::screenHeight,
                                     std::to_string(stage_.environment().screenSize.height()));
    const StageControls& c = stage_.controls();
    const std::pair<const QWidget*, keys::PositionKeys> order[] = {
        {c.mainTitle, keys::mainTitlePosition},   {c.subtitle, keys::subtitlePosition},
        {c.start, keys::startButtonPosition},     {c.stop, keys::stopButtonPosition},
        {c.handle, keys::handlePosition},         {c.congrats, keys::congratsPosition},
        {c.winners, keys::winnersPosition},       {c.picture, keys::picturePosition},
        {c.levelLabel, keys::levelLabelPosition}, {c.levelBox, keys::levelBoxPosition},
        {c.progress, keys::progressPosition},
    };
    for (const auto& [element, k] : order) {
        writePosition(element, k.left, k.top);
    }
}

void StageLayout::writeDraggedPosition(const QWidget* element, keys::PositionKeys k) {
    if (!placesDragged_) {
        placesDragged_ = true;
        stage_.settingsFile().writeValue(keys::zbt, keys::layoutDragged,
                                         settings::encodeFlag(true));
    }
    writePosition(element, k.left, k.top);
}

void StageLayout::afterStartButtonDrag() {
    const StageControls& c = stage_.controls();
    c.handle->move(c.start->x() + c.start->width(), c.start->y());
    c.stop->move(c.handle->x() - c.stop->width(), c.handle->y());
    writeDraggedPosition(c.start, keys::startButtonPosition);
    writeDraggedPosition(c.stop, keys::stopButtonPosition);
    writeDraggedPosition(c.handle, keys::handlePosition);
}

void StageLayout::installPressThrough() {
    for (QWidget* label : {static_cast<QWidget*>(stage_.controls().congrats),
                           static_cast<QWidget*>(stage_.controls().winners)}) {
        new PressThrough(label, stage_.controls().picture);
    }
}

void StageLayout::installDrags() {
    const StageControls& c = stage_.controls();
    const auto focusStart = [this] { stage_.controls().start->setFocus(Qt::MouseFocusReason); };
    // An element that takes the focus step before the Ctrl test, then after its drag raises
    // the settings panel's group (when `overPanel`) and `raised`.
    const auto label = [&](QWidget* handle, QWidget* element, keys::PositionKeys k, bool overPanel,
                           std::vector<QWidget*> raised) {
        toolkit::CtrlDrag::attach(handle, element,
                                  {focusStart, [this, element, k, overPanel, raised](bool dragged) {
                                       if (!dragged) {
                                           return;
                                       }
                                       writeDraggedPosition(element, k);
                                       if (overPanel) {
                                           stage_.raisePanelGroup();
                                       }
                                       for (QWidget* widget : raised) {
                                           widget->raise();
                                       }
                                   }});
    };
    label(c.mainTitle, c.mainTitle, keys::mainTitlePosition, true, {});
    label(c.subtitle, c.subtitle, keys::subtitlePosition, true, {});
    label(c.congrats, c.congrats, keys::congratsPosition, true, {c.levelBox});
    label(c.winners, c.winners, keys::winnersPosition, true, {c.levelBox, c.start, c.stop});
    label(c.levelLabel, c.levelLabel, keys::levelLabelPosition, false, {});
    // The editable level box: a press may land on its text field or on its arrow. A plain
    // press leaves the focus in the box, so that the operator can type a level name; only a
    // drag hands the focus to the Start button.
    const toolkit::CtrlDrag::Hooks levelBoxHooks{
        {}, [this, focusStart](bool dragged) {
            if (dragged) {
                focusStart();
                writeDraggedPosition(stage_.controls().levelBox, keys::levelBoxPosition);
            }
        }};
    toolkit::CtrlDrag::attach(c.levelBox, c.levelBox, levelBoxHooks);
    toolkit::CtrlDrag::attach(c.levelBox->lineEdit(), c.levelBox, levelBoxHooks);

    toolkit::CtrlDrag::attach(c.progress, c.progress,
                              {{}, [this](bool dragged) {
                                   if (dragged) {
                                       writeDraggedPosition(stage_.controls().progress,
                                                            keys::progressPosition);
                                   }
                               }});
    const toolkit::CtrlDrag::Hooks startHooks{{}, [this](bool dragged) {
                                                  if (dragged) {
                                                      afterStartButtonDrag();
                                                  }
                                              }};
    toolkit::CtrlDrag::attach(c.start, c.start, startHooks);
    toolkit::CtrlDrag::attach(c.handle, c.start, startHooks);
    toolkit::CtrlDrag::attach(c.picture, c.picture,
                              {{}, [this, focusStart](bool dragged) {
                                   const StageControls& s = stage_.controls();
                                   if (dragged) {
                                       s.prizeName->move(s.picture->x(),
                                                         s.picture->y() - s.prizeName->height());
                                       writeDraggedPosition(s.picture, keys::picturePosition);
                                   }
                                   focusStart();
                               }});
}

} // namespace stage
