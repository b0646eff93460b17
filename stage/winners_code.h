#pragma once
// The winners page's QR code in the stage's top left corner (中奖名单二维码), so that the hall
// can follow the draw on their phones: the code, large enough to be read from the seats,
// and a line under it. It follows the stage's size.
#include <QWidget>

class QLabel;

namespace stage {

class WinnersCode : public QWidget {
    Q_OBJECT
  public:
    WinnersCode(QWidget* stage, const QString& url);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void layOut();

    QString url_;
    QLabel* code_;
    QLabel* caption_;
};

} // namespace stage
