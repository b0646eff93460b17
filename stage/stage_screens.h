#pragma once
// The screen the stage stands on. The operator chooses one of the connected screens in the
// menu 界面大小; the choice is kept in the settings file and used at the next start (a screen
// that is not connected then leaves the stage on the primary screen until it is). A screen that
// goes away takes nothing with it: the stage moves at once to a remaining one and comes back
// when its screen returns. Every move lays the stage out as a start on that screen would, and so
// does a change of the screen's size or a move of the window to another screen.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QAction;
class QMenu;
class QScreen;

namespace stage {

class StageWindow;

class StageScreens : public QObject {
    Q_OBJECT
  public:
    // Appends one entry per connected screen to `sizeMenu`, after the entries it holds.
    StageScreens(StageWindow& stage, QMenu* sizeMenu);

    // An entry of the menu that stays after the screens' entries when they are made again.
    void setTrailingEntry(QAction* entry);

    // Start-up, before the layout: the stage takes the stored screen when it is connected, and
    // moves there when it is connected later.
    void applyStoredChoice();

    // The screen the stage stands on, and another connected screen (nothing with one screen).
    QScreen* stageScreen() const;
    QScreen* otherScreen() const;
    QList<QScreen*> connectedScreens() const;
    // Where the operator works: another screen than the stage's when there is one (the
    // console's place), else the stage's own.
    QScreen* operatorScreen() const;

    // The menu's choice: the stage full screen on `screen`, kept for the next start.
    void chooseScreen(QScreen* screen);

    // The screens that come and go (QGuiApplication::screenAdded, screenRemoved).
    void screenAdded(QScreen* screen);
    void screenRemoved(QScreen* screen);

    // The text of a screen's menu entry: its name and resolution.
    static QString entryText(const QScreen& screen);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // The stage stands on another screen, or the set of screens changed.
    void screensChanged();

  private:
    void moveStage(QScreen* screen);
    // The stage full screen on `screen`, whose area is `geometry`, laid out for it.
    void layOutOn(QScreen* screen, const QRect& geometry);
    void watchCurrentScreen();
    void screenResized(const QRect& geometry);
    void rebuildEntries();
    // The places of the movable elements.
    QList<QPoint> placesNow() const;

    StageWindow& stage_;
    QMenu* menu_;
    QList<QAction*> entries_;
    QAction* trailing_ = nullptr;
    QList<QPointer<QScreen>> connected_;
    // Screens reported gone. Qt has taken them off its list by then; they are kept out here as
    // well, whatever the list says, until they are reported back.
    QList<QScreen*> gone_;
    QList<QPoint> laidOut_; // the places the last move laid out
    QPointer<QScreen> current_;
    QMetaObject::Connection geometryWatch_;
    bool moving_ = false; // the stage is being put on a screen here
    // The name of the screen the stage belongs on: the operator's choice, or the primary screen
    // it started on when there is none. It goes back there whenever that screen is connected.
    QString home_;
};

} // namespace stage
