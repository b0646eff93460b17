#include "stage_screens.h"

#include "settings/settings_keys.h"
#include "stage/stage_layout.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace stage {

namespace keys = settings::keys;

StageScreens::StageScreens(StageWindow& stage, QMenu* sizeMenu)
    : QObject(&stage), stage_(stage), menu_(sizeMenu), current_(QGuiApplication::primaryScreen()) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &StageScreens::screenAdded);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &StageScreens::screenRemoved);
    stage.installEventFilter(this);
    watchCurrentScreen();
    rebuildEntries();
}

void StageScreens::watchCurrentScreen() {
    disconnect(geometryWatch_);
    if (current_) {
        QScreen* screen = current_.data();
        geometryWatch_ =
            connect(screen, &QScreen::geometryChanged, this, [this, screen](const QRect& geometry) {
                if (screen == current_) {
                    screenResized(geometry);
                }
            });
    }
}

void StageScreens::screenResized(const QRect& geometry) {
    if (stage_.layout().interfaceMode() != InterfaceMode::FullScreen) {
        return; // a window keeps the size the operator gave it
    }
    layOutOn(current_, geometry);
}

bool StageScreens::eventFilter(QObject* watched, QEvent* event) {
    // The window manager or the operator put the stage on another screen.
    if (watched == &stage_ && event->type() == QEvent::ScreenChangeInternal && !moving_ &&
        stage_.layout().interfaceMode() == InterfaceMode::FullScreen) {
        QScreen* screen = stage_.screen();
        if (screen != nullptr && screen != current_ && connectedScreens().contains(screen)) {
            layOutOn(screen, screen->geometry());
        }
    }
    return QObject::eventFilter(watched, event);
}

QString StageScreens::entryText(const QScreen& screen) {
    const QSize size = screen.geometry().size();
    return QStringLiteral("屏幕 %1（%2×%3）")
        .arg(screen.name())
        .arg(size.width())
        .arg(size.height());
}

void StageScreens::setTrailingEntry(QAction* entry) {
    trailing_ = entry;
}

void StageScreens::applyStoredChoice() {
    const QString chosen =
        toolkit::fromGbk(stage_.settingsFile().readValue(keys::weizhi, keys::stageScreen));
    if (chosen.isEmpty()) {
        home_ = stageScreen()->name();
        return;
    }
    home_ = chosen;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == chosen) {
            current_ = screen;
            watchCurrentScreen();
            stage_.useScreen(screen->geometry());
            rebuildEntries();
            return;
        }
    }
}

QScreen* StageScreens::stageScreen() const {
    return current_ ? current_.data() : QGuiApplication::primaryScreen();
}

QScreen* StageScreens::otherScreen() const {
    for (QScreen* screen : connectedScreens()) {
        if (screen != stageScreen()) {
            return screen;
        }
    }
    return nullptr;
}

QScreen* StageScreens::operatorScreen() const {
    QScreen* other = otherScreen();
    return other != nullptr ? other : stageScreen();
}

QList<QScreen*> StageScreens::connectedScreens() const {
    QList<QScreen*> screens;
    for (const QPointer<QScreen>& screen : connected_) {
        if (screen) {
            screens << screen.data();
        }
    }
    return screens;
}

void StageScreens::chooseScreen(QScreen* screen) {
    stage_.settingsFile().writeValue(keys::weizhi, keys::stageScreen,
                                     toolkit::toGbk(screen->name()));
    home_ = screen->name();
    moveStage(screen);
}

void StageScreens::screenAdded(QScreen* screen) {
    gone_.removeAll(screen);
    rebuildEntries();
    if (screen != current_ && screen->name() == home_) {
        moveStage(screen);
        return;
    }
    emit screensChanged();
}

void StageScreens::screenRemoved(QScreen* screen) {
    gone_ << screen;
    rebuildEntries();
    if (screen != current_) {
        emit screensChanged();
        return;
    }
    // The primary screen when it remains, otherwise any that does. The stage returns when its
    // own screen comes back.
    const QList<QScreen*> remaining = connectedScreens();
    if (remaining.contains(QGuiApplication::primaryScreen())) {
        moveStage(QGuiApplication::primaryScreen());
    } else if (!remaining.isEmpty()) {
        moveStage(remaining.first());
    }
}

void StageScreens::moveStage(QScreen* screen) {
    layOutOn(screen, screen->geometry());
}

// As an exit followed by a start on the new screen: places the operator dragged are saved with
// the size of the screen they were made on, the default layout is laid for the new size, and
// the saved places are scaled to it; a default or 按屏幕排版 layout is laid out afresh. A
// rolling draw goes on. Places that nobody moved since the last move are not saved again:
// scaled back from the rounded places of the other screen they would creep by a pixel each
// time a loose cable drops the projector and brings it back.
void StageScreens::layOutOn(QScreen* screen, const QRect& geometry) {
    StageLayout& layout = stage_.layout();
    if (layout.placesDragged() && placesNow() != laidOut_) {
        layout.saveAllPositions();
    }
    moving_ = true;
    current_ = screen;
    watchCurrentScreen();
    stage_.useScreen(geometry);
    layout.followScreen();
    moving_ = false;
    laidOut_ = placesNow();
    rebuildEntries();
    emit screensChanged();
}

QList<QPoint> StageScreens::placesNow() const {
    const StageControls& c = stage_.controls();
    QList<QPoint> places;
    for (const QWidget* element : std::initializer_list<const QWidget*>{
             c.mainTitle, c.subtitle, c.start, c.stop, c.handle, c.congrats, c.winners, c.picture,
             c.levelLabel, c.levelBox, c.progress}) {
        places << element->pos();
    }
    return places;
}

void StageScreens::rebuildEntries() {
    // An entry may be the one whose choice runs now: it goes once that is done, and off the
    // menu's children at once, so that nothing finds it any more.
    for (QAction* entry : entries_) {
        menu_->removeAction(entry);
        entry->setParent(nullptr);
        entry->deleteLater();
    }
    entries_.clear();
    connected_.clear();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (gone_.contains(screen)) {
            continue;
        }
        connected_ << screen;
        auto* entry = new QAction(entryText(*screen), menu_);
        menu_->insertAction(trailing_, entry);
        entry->setObjectName(QStringLiteral("屏幕_") + screen->name());
        entry->setCheckable(true);
        entry->setChecked(screen == stageScreen());
        QPointer<QScreen> target(screen);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target) {
                chooseScreen(target);
            } else {
                rebuildEntries();
            }
        });
        entries_ << entry;
    }
}

} // namespace stage
