#pragma once
// The operator's console: a window on the screen the stage does not use (the laptop, while the
// stage stands on the projector). It runs the draw with the stage's own commands (the level
// choice, Start, Stop), shows what the operator needs and the audience does not (each level's
// winners against its places, the last batch, the entries left, the list's fingerprint), and
// takes the stage's dialogs while it is open, so that the audience never sees one.
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAction;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace stage {

class StageScreens;
class StageWindow;

class OperatorConsole : public QWidget {
    Q_OBJECT
  public:
    explicit OperatorConsole(StageWindow& stage);

    // Reads the draw anew; a timer does it while the console is shown.
    void refresh();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void chooseLevel(int index);
    void refreshLevelBox();
    void refreshLevels();
    void refreshLastBatch();
    void refreshCheckIn();
    void checkInTyped();
    // Checks in at the desk and shows the answer; a name several entries share lists them.
    void checkInAtDesk(const QString& typed);
    // One line of the facts below the tables: a caption and its value.
    QLabel* addFact(const QString& caption, const char* objectName);

    StageWindow& stage_;
    QComboBox* levelBox_;
    QPushButton* start_;
    QPushButton* stop_;
    QTableWidget* levels_;
    QLabel* batchCaption_;
    QListWidget* batch_;
    QFormLayout* facts_;
    QLabel* poolLeft_;
    QLabel* fingerprint_;
    QLabel* pressCode_;        // the latest press's 校验码, as the stage shows it
    QLabel* interruptedPress_; // a press the last run left begun without its batch
    QLineEdit* checkInField_;
    QLabel* checkInAnswer_;
    QListWidget* checkInCandidates_; // the entries of a shared name, to pick one
    QLabel* checkInMisses_;
    QLabel* checkInPages_;
    QLabel* mirrorState_;
    QTimer ticker_;
};

// The popup menu's entry 操作台 that opens and closes the console. It shows while two screens
// are connected (or the console is open); the console keeps to a screen the stage does not use.
class OperatorConsoleSwitch : public QObject {
    Q_OBJECT
  public:
    OperatorConsoleSwitch(StageWindow& stage, StageScreens& screens, QAction* entry);

    OperatorConsole* console() const { return console_; }
    void open();
    void close();

  private:
    void followScreens();
    void place();

    StageWindow& stage_;
    StageScreens& screens_;
    QAction* entry_;
    QPointer<OperatorConsole> console_;
};

} // namespace stage
