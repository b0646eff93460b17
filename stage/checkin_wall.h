#pragma once
// The check-in wall over the whole stage while check-in is open: a title, a large QR code of
// the pages' address, the address in text under it, the count 已签到 N / M and the latest
// names. Every text from the list is shown as plain text.
#include "checkin/checkin_desk.h"

#include <QWidget>

class QLabel;

namespace stage {

class CheckInWall : public QWidget {
    Q_OBJECT
  public:
    explicit CheckInWall(QWidget* stage);

    // `url` empty: the laptop is on no network, and the wall says so instead of a code.
    void setAddress(const QString& url, const QString& warning);
    void setStatus(const checkin::WallStatus& status);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void layOut();

    QLabel* title_;
    QLabel* code_;
    QLabel* address_;
    QLabel* count_;
    QLabel* latestCaption_;
    QLabel* latest_;
    QString url_;
};

} // namespace stage
