#pragma once
// A label whose text is drawn straight over its parent's background (the stage picture shows
// through). Line breaks are CR LF as the program's texts carry them; a lone LF breaks as well.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QTextLayout>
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

    // The text drawn in another font than the label's own (a smaller one, so that it fits),
    // until the label's font changes or showOwnFont is called. font() stays the label's own.
    void setShownFont(const QFont& font);
    void showOwnFont();
    const QFont& shownFont() const { return shownFont_; }
    // Where the text stands in the label as it is drawn: its lines' extent in the shown font.
    const QRect& textRect() const { return textRect_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Lays the text out again; only what it covered before and covers now is repainted.
    void layOut(bool repaintAll);
    // Shapes the text once for all the frames that show it, line by line as QPainter::drawText
    // places it at the top of the label.
    void shape();
    // The shaped lines with the label's top left corner at `origin`, in the painter's pen.
    void drawLines(QPainter& painter, QPoint origin) const;

    QString text_;
    QString shown_; // the text with CR LF turned into the line breaks Qt draws
    QFont shownFont_;
    QRect textRect_;
    QRectF textBounds_; // textRect_ before rounding out to whole pixels
    QTextLayout layout_;
    QList<qreal> lineIndents_; // each line's distance from the label's left edge
    QColor colour_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool shadowed_ = false;
};

} // namespace toolkit
