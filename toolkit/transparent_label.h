#pragma once
// A label whose text is drawn straight over its parent's background (the stage picture shows
// through). Line breaks are CR LF as the program's texts carry them; a lone LF breaks as well.
#include <QColor>
#include <QString>
#include <QWidget>

namespace toolkit {

class TransparentLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TransparentLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    void setTextColour(const QColor& colour);
    const QColor& textColour() const { return colour_; }

    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight; the text always starts at the top.
    void setAlignment(Qt::Alignment horizontal);
    Qt::Alignment alignment() const { return alignment_; }

    // A soft dark edge under the glyphs, so that light text stays legible on a light
    // background and on a busy picture alike.
    void setShadowed(bool shadowed);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QString shown_; // the text with CR LF turned into the line breaks Qt draws
    QColor colour_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool shadowed_ = false;
};

} // namespace toolkit
