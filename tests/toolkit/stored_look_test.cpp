// The stored colours, fonts and alignments as Qt draws them.
#include "toolkit/gbk_text.h"
#include "toolkit/stored_look.h"

#include <QtTest>
#include <climits>

class StoredLookTest : public QObject {
    Q_OBJECT

  private slots:
    void colourRoundTrips_data() {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("black") << 0 << 0 << 0;
        QTest::newRow("white") << 255 << 255 << 255;
        // Three different channel values, so a swap of two channels would show; black and white
        // would hide it.
        QTest::newRow("mixed") << 1 << 128 << 254;
    }
    void colourRoundTrips() {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        const QColor colour = toolkit::qtColour({red, green, blue});
        QCOMPARE(colour, QColor(red, green, blue));
        // The way back is checked against the numbers first given, so both conversions must keep
        // each channel exact.
        QVERIFY(toolkit::storedColour(colour) == (settings::Rgb{red, green, blue}));
    }

    void alignments() {
        QCOMPARE(toolkit::qtAlignment(settings::Alignment::Left), Qt::Alignment(Qt::AlignLeft));
        // Centre means horizontally only; no vertical flag may come along.
        QCOMPARE(toolkit::qtAlignment(settings::Alignment::Centre),
                 Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(toolkit::qtAlignment(settings::Alignment::Right), Qt::Alignment(Qt::AlignRight));
    }

    void storedSize_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("drawn");
        // Zero and below count as no size and leave the font's own 17 points; 1 to 1000 are used
        // as stored; above that the size is held at 1000.
        QTest::newRow("no number") << 0 << 17;
        QTest::newRow("negative") << -5 << 17;
        QTest::newRow("smallest") << 1 << 1;
        QTest::newRow("ordinary") << 40 << 40;
        QTest::newRow("largest") << 1000 << 1000;
        QTest::newRow("beyond") << 1001 << 1000;
        // The top of the int range has to end at the same limit as 1001, without wrapping round.
        QTest::newRow("huge") << INT_MAX << 1000;
    }
    void storedSize() {
        QFETCH(int, stored);
        QFETCH(int, drawn);
        // No row stores 17, so a result of 17 can only mean that the font was left alone.
        QFont font(QStringLiteral("Noto Sans CJK SC"), 17);
        toolkit::applyStoredSize(font, stored);
        QCOMPARE(font.pointSize(), drawn);
    }

    void fontAsStored() {
        const QFont font(QStringLiteral("黑体"), 40);
        const settings::StoredFont stored = toolkit::storedFont(font, QColor(0, 255, 255));
        // The face name is stored as GBK bytes, so it is compared with converted text and not with
        // the UTF-8 literal.
        QCOMPARE(stored.face, toolkit::gbkFromUtf8("黑体"));
        QCOMPARE(stored.pointSize, 40);
        QVERIFY(stored.colour == (settings::Rgb{0, 255, 255}));
    }
};

QTEST_MAIN(StoredLookTest)
#include "stored_look_test.moc"
