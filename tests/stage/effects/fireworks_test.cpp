// The fireworks window over the stage, and the built-in fireworks it plays.
#include "stage/effects/fireworks_show.h"
#include "stage/effects/fireworks_window.h"

#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A small animated GIF in colours 0 (transparent), 1 red, 2 green, 3 blue; `frames` hold one
// colour index per pixel, row by row. Each pixel is coded after a clear code, which keeps the
// LZW code width at three bits.
QByteArray animatedGif(int width, int height, const QList<QByteArray>& frames) {
    // Layout in order: screen size, colour table, looping extension, then a control block and an
    // image for each frame, and the trailer.
    QByteArray gif("GIF89a");
    // GIF stores 16-bit numbers with the low byte first.
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    word(width);
    word(height);
    gif.append(char(0x81)); // global colour table of 4 entries
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray::fromHex("000000ff000000ff000000ff"));
    gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" +
               QByteArray::fromHex("030100"
                                   "0000"));
    for (const QByteArray& pixels : frames) {
        gif.append(QByteArray::fromHex("21f904090500"
                                       "0000")); // transparent index 0, 50 ms
        gif.append(char(0x2C));
        word(0);
        word(0);
        word(width);
        word(height);
        gif.append(char(0));
        // With a minimum code size of 2, codes 0 to 3 are colours, 4 is the clear code and 5 ends
        // the data; codes start out three bits wide.
        gif.append(char(2)); // LZW minimum code size
        QByteArray data;
        quint32 bits = 0;
        int used = 0;
        // Packs three-bit codes into bytes from the lowest bit up. Codes 4, 1, 4 make 4 + (1 << 3)
        // + (4 << 6) = 268 in nine bits: byte 12 is written and one bit, 1, is carried over.
        const auto code = [&](int value) {
            bits |= quint32(value) << used;
            used += 3;
            while (used >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                used -= 8;
            }
        };
        for (char pixel : pixels) {
            code(4);
            code(pixel);
        }
        code(5);
        // The remaining bits go out padded with zeros. Eight pixels take 17 codes, 51 bits, hence
        // six full bytes and a seventh holding three bits.
        if (used > 0) {
            data.append(char(bits & 0xFF));
        }
        // A data block carries its length in one byte, so it can hold at most 255 bytes; longer
        // data is split.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        // A block of length zero ends this frame's image data.
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

// Even the faintest pixel counts, unlike in inkShare(), which ignores alpha up to 16.
bool anyInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

// The share of an area's pixels with alpha above 16, from 0 to 1. The area must not be empty,
// since its size is the divisor, and must lie inside the image.
double inkShare(const QImage& image, const QRect& area) {
    int inked = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            inked += qAlpha(image.pixel(x, y)) > 16;
        }
    }
    return double(inked) / (area.width() * area.height());
}

QImage frameOf(const effects::FireworksShow& show, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without the fill, leftover memory could pass for drawn
    // stars.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    show.paint(painter);
    return image;
}

} // namespace

// Each test builds its fireworks window as a local over the owner_ from init(), so that window is
// gone before cleanup() deletes the owner.
class FireworksTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void coversTheOwnerWithTwoPixelsToSpare();
    void opensHiddenThenShowsAndCloses();
    void closingBeforeItShowsKeepsItHidden();
    void choosesOneOfThreeAnimations();
    void seeThroughWhereNothingIsDrawn();
    void clicksAndFocusStayWithTheStage();
    void operatorPictureReplacesTheBuiltInAnimation();
    void showsDifferInStyleAndKeepTheMiddleClear_data();
    void showsDifferInStyleAndKeepTheMiddleClear();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QWidget> owner_;
};

void FireworksTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    owner_ = std::make_unique<QWidget>();
    owner_->setGeometry(100, 80, 800, 600);
    owner_->show();
    // The tests wait for the fireworks to become visible over this widget, so it must be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
}

void FireworksTest::cleanup() {
    owner_.reset();
    dir_.reset();
}

void FireworksTest::coversTheOwnerWithTwoPixelsToSpare() {
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    fireworks.openFireworks();
    // Two pixels on each side: an 800 by 600 owner needs a window of 804 by 604 whose corner lies
    // at (-2, -2) of the owner. A failure inside the lambda is recorded but leaves just the
    // lambda.
    const auto check = [&] {
        QCOMPARE(fireworks.size(), owner_->size() + QSize(4, 4));
        QCOMPARE(fireworks.mapToGlobal(QPoint(0, 0)), owner_->mapToGlobal(QPoint(-2, -2)));
    };
    check();
    owner_->resize(1024, 700);
    // Called without running the event loop, so the fireworks must follow within resize() or
    // move() itself. The first three checks come before the window is shown, the last one after.
    check();
    owner_->move(300, 40);
    check();
    QTRY_VERIFY(fireworks.isVisible());
    owner_->resize(640, 480);
    check();
}

void FireworksTest::opensHiddenThenShowsAndCloses() {
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    QVERIFY(!fireworks.isOpen());
    QVERIFY(!fireworks.isVisible());
    fireworks.openFireworks();
    // Open and visible are separate states: opening takes effect at once, showing comes from the
    // event loop. Nothing may process events between opening and the next check.
    QVERIFY(fireworks.isOpen());
    QVERIFY(!fireworks.isVisible()); // 15 ms later
    QTRY_VERIFY(fireworks.isVisible());
    fireworks.closeFireworks();
    QVERIFY(!fireworks.isOpen());
    QVERIFY(!fireworks.isVisible());
    fireworks.openFireworks(); // and again
    QVERIFY(fireworks.isOpen());
    QTRY_VERIFY(fireworks.isVisible());
}

void FireworksTest::closingBeforeItShowsKeepsItHidden() {
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    fireworks.openFireworks();
    fireworks.closeFireworks();
    // Well beyond the 15 ms delay, so a showing still pending after the close would have happened
    // by now.
    QTest::qWait(100);
    QVERIFY(!fireworks.isVisible());
    QVERIFY(!fireworks.isOpen());
}

void FireworksTest::choosesOneOfThreeAnimations() {
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    // Opens again without closing in between, which must be allowed. The choice may vary, so the
    // test checks its range and not that each number turns up.
    for (int opening = 0; opening < 20; ++opening) {
        fireworks.openFireworks();
        QVERIFY2(fireworks.animation() >= 1 && fireworks.animation() <= 3,
                 qPrintable(QString::number(fireworks.animation())));
        QVERIFY(fireworks.pictureFile().isEmpty()); // no pictures in this run directory
    }
    fireworks.closeFireworks();
}

void FireworksTest::seeThroughWhereNothingIsDrawn() {
    QPalette stage = owner_->palette();
    stage.setColor(QPalette::Window, QColor(20, 40, 160));
    owner_->setPalette(stage);
    // Makes the owner paint a known opaque colour, against which the grab further down can be
    // compared.
    owner_->setAutoFillBackground(true);
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    fireworks.openFireworks();
    QTRY_VERIFY(fireworks.isVisible());
    QImage image;
    // Grabs anew at each attempt until something is drawn, since the window is visible before the
    // first sparks are. The last grab stays in image for the checks that follow.
    QTRY_VERIFY_WITH_TIMEOUT(anyInk(image = fireworks.grab().toImage()), 10000);
    const QRect all = image.rect();
    QCOMPARE(qAlpha(image.pixel(all.bottomLeft())), 0);
    QCOMPARE(qAlpha(image.pixel(all.bottomRight())), 0);
    // Guards against a filled background: less than a fifth of the window may be inked.
    QVERIFY(inkShare(image, all) < 0.2);
    // The stage as the audience sees it, fireworks included, keeps its colour there.
    const QImage seen = owner_->grab().toImage();
    // The corner is taken from the grabbed image's own size, which can differ from the widget's on
    // a scaled display.
    QCOMPARE(seen.pixelColor(0, seen.height() - 1), QColor(20, 40, 160));
    QCOMPARE(seen.pixelColor(seen.width() - 1, seen.height() - 1), QColor(20, 40, 160));
}

void FireworksTest::clicksAndFocusStayWithTheStage() {
    // The owner is the button's parent and deletes it in cleanup().
    auto* button = new QPushButton(QStringLiteral("开始"), owner_.get());
    button->setGeometry(350, 500, 100, 40);
    button->show();
    button->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    fireworks.openFireworks();
    QTRY_VERIFY(fireworks.isVisible());
    // Makes sure the fireworks really lie over the button; otherwise the click below would prove
    // nothing.
    QVERIFY(fireworks.geometry().contains(button->geometry()));
    QCOMPARE(fireworks.focusPolicy(), Qt::NoFocus);
    QCOMPARE(owner_->focusWidget(), button);
    // A click on the stage goes through the fireworks to the button beneath.
    QTest::mouseClick(owner_->windowHandle(), Qt::LeftButton, {}, QPoint(400, 520));
    QCOMPARE(clicked.count(), 1);
}

void FireworksTest::operatorPictureReplacesTheBuiltInAnimation() {
    // QFile does not create folders, so this one must exist before the pictures are written.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("wav")));
    // Left half red, right half transparent; the second frame is the same in green.
    const QByteArray gif = animatedGif(
        4, 2, {QByteArray::fromHex("0101000001010000"), QByteArray::fromHex("0202000002020000")});
    // The animation number is not known in advance, so all three names, 01.gif to 03.gif, get the
    // same picture.
    for (int number = 1; number <= 3; ++number) {
        QFile file(dir_->filePath(QStringLiteral("wav/0%1.gif").arg(number)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gif);
    }
    owner_->resize(400, 200);
    effects::FireworksWindow fireworks(owner_.get(), dir_->path());
    fireworks.openFireworks();
    QCOMPARE(fireworks.pictureFile(),
             dir_->filePath(QStringLiteral("wav/0%1.gif").arg(fireworks.animation())));
    QTRY_VERIFY(fireworks.isVisible());
    QImage image;
    // The picture may not be painted as soon as the window is visible, so wait for an opaque pixel
    // in its left half.
    QTRY_VERIFY(qAlpha((image = fireworks.grab().toImage()).pixel(50, 100)) == 255);
    const QColor left = image.pixelColor(50, 100);
    // The animation is running, so the grab may have caught either frame.
    QVERIFY(left == QColor(255, 0, 0) || left == QColor(0, 255, 0));
    QCOMPARE(qAlpha(image.pixel(350, 100)), 0);
    // Scaled to cover the whole window: the picture's left half reaches past the middle.
    QCOMPARE(qAlpha(image.pixel(195, 10)), 255);
    QCOMPARE(qAlpha(image.pixel(210, 190)), 0);
}

void FireworksTest::showsDifferInStyleAndKeepTheMiddleClear_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("1 peonies") << 1;
    QTest::newRow("2 golden willows") << 2;
    QTest::newRow("3 rings and crossettes") << 3;
}

// Each style, over six seconds: hundreds of stars at its peak, the middle band of the stage
// (where the winners stand) almost untouched, the bottom corners never drawn, nothing drawn
// outside the region the window repaints, and colours as
// the style has them: many hues for peonies, only gold and white for willows.
void FireworksTest::showsDifferInStyleAndKeepTheMiddleClear() {
    QFETCH(int, style);
    const QSize size(683, 384);
    effects::FireworksShow show(style, 20240101);
    show.setArea(size);
    std::size_t mostStars = 0;
    double mostInMiddle = 0;
    QSet<int> hues;
    int inked = 0;
    int golden = 0;
    for (int frame = 1; frame <= 360; ++frame) {
        show.advance(1.0 / 60);
        // Taken in each of the 360 frames, so a peak between two drawn frames is not missed.
        mostStars = std::max(mostStars, show.starCount());
        // Painting and scanning are slow, so every twelfth frame is examined: 30 images, five for
        // each second of the show.
        if (frame % 12 != 0) {
            continue;
        }
        const QImage image = frameOf(show, size);
        // For a height of 384 the band starts at row 172 and is 76 rows high, so it ends at row
        // 247.
        mostInMiddle = std::max(
            mostInMiddle,
            inkShare(image, QRect(0, size.height() * 45 / 100, size.width(), size.height() / 5)));
        QCOMPARE(qAlpha(image.pixel(0, size.height() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 0);
        // Everything drawn lies in the region the window repaints.
        const QRegion drawn = show.drawnRegion();
        // Every second row and column is sampled, a quarter of the pixels, to keep the scan short.
        for (int y = 0; y < size.height(); y += 2) {
            for (int x = 0; x < size.width(); x += 2) {
                const QColor colour = QColor::fromRgba(image.pixel(x, y));
                if (colour.alpha() > 0 && !drawn.contains(QPoint(x, y))) {
                    QFAIL(qPrintable(
                        QStringLiteral("drawn outside the region at %1,%2").arg(x).arg(y)));
                }
                // Faint pixels are left out of the colour statistics, as rounding at low alpha
                // distorts their hue.
                if (colour.alpha() < 128) {
                    continue;
                }
                ++inked;
                const int hue = colour.hsvHue();
                // Low saturation counts as white and hues 10 to 60 as gold. Greys, whose hue is
                // -1, end up here too and never reach the division below.
                if (colour.hsvSaturation() < 90 || (hue >= 10 && hue <= 60)) {
                    ++golden;
                } else {
                    // Groups hues into steps of 40 degrees, so near shades count once: 200 and 230
                    // both give 5, while 350 gives 8.
                    hues.insert(hue / 40);
                }
            }
        }
    }
    QVERIFY2(mostStars >= 200, qPrintable(QString::number(mostStars)));
    QVERIFY2(mostInMiddle < 0.03, qPrintable(QString::number(mostInMiddle)));
    QVERIFY(inked > 0);
    if (style == 2) {
        // A single sampled pixel of another colour fails the willows.
        QCOMPARE(golden, inked);
    } else if (style == 1) {
        // Four different groups are needed, gold and white not counted. Style 3 has no colour rule
        // and passes on the common checks.
        QVERIFY2(hues.size() >= 4, qPrintable(QString::number(hues.size())));
    }
}

QTEST_MAIN(FireworksTest)
#include "fireworks_test.moc"
