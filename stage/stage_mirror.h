#pragma once
// The stage's side of the event mirror: the folder chosen from the menu (备份位置…) and kept in
// peizhi.a, the mirror's state for the operator's console, and a mark in the stage's corner,
// a few pixels that only someone who looks for them notices (green: backed up, red: the
// backup failed; its tooltip says why).
#include "event/event_folder.h"
#include "event/event_mirror.h"
#include "toolkit/qt_prompt.h"

#include <QObject>
#include <QString>
#include <memory>

namespace stage {

class StageMirror : public QObject {
    Q_OBJECT
  public:
    // Reads the folder from the settings and brings it up to date once.
    // The mark stands in `stage`'s corner; the folder's records tell the mirror of each commit.
    StageMirror(QWidget& stage, event::EventFolder& folder, toolkit::QtPrompt& prompt);
    ~StageMirror() override;

    // 备份位置…: a folder dialog; the choice is stored and the folder brought up to date. A
    // folder inside the run directory, or holding it, is refused; one that keeps another
    // directory's mirror is taken over only when the operator says so.
    void chooseFolder();
    QString statusText() const;
    bool failing() const { return status_.state == event::MirrorStatus::State::Failed; }
    QWidget* mark() const { return mark_; }

  signals:
    void statusChanged(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showStatus(const event::MirrorStatus& status);
    void placeMark();

    QWidget& stage_;
    event::EventFolder& folder_;
    toolkit::QtPrompt& prompt_;
    QWidget* mark_;
    event::MirrorStatus status_;
    // Last: its thread ends before the members it reports to.
    std::unique_ptr<event::EventMirror> mirror_;
};

} // namespace stage
