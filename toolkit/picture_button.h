#pragma once
// A push button that shows a picture for its normal state (none: a plain button face), with
// an optional rounded visible region.
#include <QAbstractButton>
#include <QPixmap>

namespace toolkit {

class PictureButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PictureButton(QWidget* parent = nullptr);

    // The picture from JPEG (or other image) bytes; empty or undecodable bytes leave the
    // button without a picture. Returns whether the bytes gave a picture.
    bool setPictureData(const QByteArray& bytes);
    void setPicture(const QPixmap& picture);
    bool hasPicture() const { return !picture_.isNull(); }

    // The visible region becomes a rounded rectangle from (0, 0) to (width + 1, height + 1)
    // with corner ellipses of 22 × 22 pixels, for the button's present size.
    void roundCorners();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

// The rounded-rectangle region used for the picture buttons: (0, 0) to (right, bottom),
// corner ellipses `ellipse` × `ellipse`.
QRegion roundedRegion(int right, int bottom, int ellipse);

} // namespace toolkit
