#pragma once
// The latest press's 校验码 in the stage's bottom right corner, small: "第 N 批 · 校验码
// XXXX-XXXX-XXXX-XXXX". The audience can photograph it; a folder restored to an earlier state,
// or a press drawn again, can then no longer match the photo. While entries roll it names the
// press that rolls ("第 N 批"): a press drawn again after a kill shows a number already seen.
#include "event/record_files.h"
#include "toolkit/transparent_label.h"

namespace stage {

class PressCodeMark : public toolkit::TransparentLabel {
    Q_OBJECT
  public:
    PressCodeMark(const event::RecordFiles& records, QWidget* stage);

    // Reads the latest press from the records' audit log.
    void refresh();
    // The press that rolls now.
    void showRolling();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    const event::RecordFiles& records_;
};

} // namespace stage
