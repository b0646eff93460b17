#pragma once
// A box that shows a picture loaded from bytes, stretched to the box's size.
#include <QByteArray>
#include <QPixmap>
#include <QWidget>

namespace toolkit {

// The picture the bytes give, or a null pixmap when they give none.
QPixmap pictureFromBytes(const QByteArray& bytes);

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Loads the bytes; true when they gave a picture. Bytes that give none clear the box.
    bool loadFromData(const QByteArray& bytes);
    void clear();
    bool hasPicture() const { return !picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

} // namespace toolkit
