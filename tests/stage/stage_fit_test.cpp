// A stage that fits its screen: the winners never under the prize picture nor beyond the
// window (a batch too wide is laid out in fewer columns, and only a batch that fits in none is
// shown in a font reduced just enough, for that batch only), and 按屏幕排版, which lays the stage
// out for the screen from the 1024 × 768 design.
#include "draw_fixture.h"
#include "stage/layout_rules.h"
#include "stage/qt_stage.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QDir>
#include <QFontInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <cmath>

using draw_test::RunDirectory;
using toolkit::QtPrompt;

namespace {

// Ten entries as an HR list has them: department, name, staff number.
QStringList staff(int count) {
    const QStringList names = {
        QStringLiteral("市场部 欧阳晓明 00047"), QStringLiteral("研发中心 司马志远 01263"),
        QStringLiteral("人力资源部 王婷 00815"), QStringLiteral("客户服务部 张建国 02210"),
        QStringLiteral("财务部 李雨涵 00391")};
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        entries << names[i % names.size()];
    }
    return entries;
}

// The entries laid out as the draw lays out a batch: COLUMNS a row, four blanks between.
std::string batchText(const QStringList& entries, int columns) {
    QString text;
    for (int j = 1; j <= entries.size(); ++j) {
        text += entries[j - 1];
        text += j % columns == 0 ? QStringLiteral("\r\n")
                                 : (j == entries.size() ? QString() : QStringLiteral("    "));
    }
    return toolkit::toGbk(text);
}

// The text's extent in a font, laid out as the label lays it out.
QSize textSize(const toolkit::TransparentLabel& label, const QFont& font) {
    QString shown = label.text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QFontMetrics(font)
        .boundingRect(label.rect(), int(label.alignment() | Qt::AlignTop) | Qt::TextExpandTabs,
                      shown)
        .size();
}

// The pixel size whose lines are a 24th of the stage's height apart, or the font's own when
// its lines are that far apart already.
int readablePixelSize(const QFont& font, int stageHeight) {
    QFont pixels = font;
    const int own = QFontInfo(font).pixelSize();
    pixels.setPixelSize(own);
    const double factor = (stageHeight / 24.0) / QFontMetricsF(pixels).lineSpacing();
    return std::max(own, int(std::ceil(own * factor - 1e-9)));
}

bool fitsRoom(const toolkit::TransparentLabel& label, QSize text) {
    const QRect room = stage::winnersRoom(label.parentWidget()->size());
    return text.width() <= room.intersected(label.geometry()).width() &&
           label.y() + text.height() <= room.bottom() + 1;
}

std::unique_ptr<stage::StageWindow> startOn(const RunDirectory& run,
                                            const toolkit::QtPrompt& prompt, QSize screen) {
    auto stage = stage_test::makeStage(run, prompt, screen);
    if (stage->startUp() != stage::StartOutcome::Ready) {
        return nullptr;
    }
    stage->show();
    return stage;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::KeyboardModifiers modifiers,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, widget->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                      buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

int stackIndex(const QWidget* widget) {
    return widget->parentWidget()->children().indexOf(const_cast<QWidget*>(widget));
}

} // namespace

class StageFitTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void designScale() {
        const stage::DesignScale hd = stage::designScale(1920, 1080);
        QCOMPARE(hd.across, 1.875);
        QCOMPARE(hd.down, 1.40625);
        QCOMPARE(hd.sizes, 1.40625);
        QCOMPARE(stage::designScale(1024, 768).sizes, 1.0);
        QCOMPARE(stage::designScale(1366, 768).sizes, 1.0);
        QCOMPARE(stage::designScale(3840, 2160).sizes, 2.8125);
        QCOMPARE(stage::scaledPointSize(28, 1.40625), 39);
        QCOMPARE(stage::scaledPointSize(1, 0.1), 1);
        QCOMPARE(stage::scaledLength(248, 2.8125), 697);
        QCOMPARE(stage::scaleInThousandths(1.40625), 1406);
        QCOMPARE(stage::scaleFromThousandths(1406), 1.406);
        QCOMPARE(stage::scaleFromThousandths(0), 0.0);
        QCOMPARE(stage::scaleFromThousandths(-5), 0.0);
    }

    // The batch's widest row and its height against the window: a batch that fits keeps the
    // operator's font, or the readable size of a 24th of the window's height per line when
    // that is larger; one that fits in no column count is shown in the largest font (within
    // 4 %) that fits.
    void aBatchFitsTheWindow_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("three short rows") << QSize(1024, 768) << 3 << 1 << false;
        QTest::newRow("ten in five columns, 4:3") << QSize(1024, 768) << 10 << 5 << false;
        QTest::newRow("ten in five columns, 4K") << QSize(3840, 2160) << 10 << 5 << false;
        QTest::newRow("ten in two columns, 1366") << QSize(1366, 768) << 10 << 2 << false;
        QTest::newRow("twenty rows, 1366: too tall") << QSize(1366, 768) << 20 << 1 << true;
        QTest::newRow("one very long entry") << QSize(1366, 768) << 1 << 1 << false;
    }
    void aBatchFitsTheWindow() {
        QFETCH(QSize, screen);
        QFETCH(int, entries);
        QFETCH(int, columns);
        QFETCH(bool, reduced);
        RunDirectory run;
        run.prepare();
        auto stage = startOn(run, prompt_, screen);
        QVERIFY(stage);
        const toolkit::TransparentLabel& winners = *stage->controls().winners;
        const QFont own = winners.font();

        stage->draw().stageView().fitWinnersHeight(entries);
        stage->draw().stageView().setWinnersText(batchText(staff(entries), columns));
        const QFont shown = winners.shownFont();
        QCOMPARE(winners.font(), own);
        const int readable = readablePixelSize(own, screen.height());
        const int shownPixels = QFontInfo(shown).pixelSize();
        QVERIFY(shownPixels <= readable);
        QVERIFY2(fitsRoom(winners, textSize(winners, shown)),
                 qPrintable(QStringLiteral("%1 px").arg(shownPixels)));
        QCOMPARE(shownPixels < readable, reduced);
        // Every entry is on the stage, in as many lines as its columns need.
        QCOMPARE(winners.text().split(QRegularExpression(QStringLiteral("    |\r\n")),
                                      Qt::SkipEmptyParts),
                 staff(entries));
        if (reduced) {
            QFont larger = shown;
            larger.setPointSizeF(shown.pointSizeF() / 0.96);
            QVERIFY(!fitsRoom(winners, textSize(winners, larger)));
        }
        // The setting stays the operator's.
        QCOMPARE(run.setting("yanse", "中奖人字体大小"), QString());
    }

    // A long single entry that is wider than the window on its own is reduced as well.
    void anEntryWiderThanTheWindow() {
        RunDirectory run;
        run.prepare();
        auto stage = startOn(run, prompt_, QSize(1024, 768));
        QVERIFY(stage);
        const toolkit::TransparentLabel& winners = *stage->controls().winners;
        stage->draw().stageView().fitWinnersHeight(1);
        stage->draw().stageView().setWinnersText(toolkit::toGbk(QString(60, QChar(0x5f20))));
        QVERIFY(winners.shownFont().pointSizeF() < 28);
        QVERIFY(fitsRoom(winners, winners.textRect().size()));
    }

    // The reduction holds for its batch only: the next batch (the final batch and a forfeit
    // start from an empty label, a cycle from its height) starts from the operator's font.
    void theNextBatchStartsFromTheOperatorsFont() {
        RunDirectory run;
        run.prepare();
        auto stage = startOn(run, prompt_, QSize(1024, 768));
        QVERIFY(stage);
        const toolkit::TransparentLabel& winners = *stage->controls().winners;
        stage::QtStage& draw = stage->draw().stageView();
        // Twenty rows are too tall for the window in any column count.
        draw.fitWinnersHeight(20);
        draw.setWinnersText(batchText(staff(20), 1));
        const double reduced = winners.shownFont().pointSizeF();
        QVERIFY(reduced < 28);
        // Frames of the same batch never grow the font back.
        draw.setWinnersText(batchText(QStringList(20, QStringLiteral("张三")), 1));
        QCOMPARE(winners.shownFont().pointSizeF(), reduced);
        draw.setWinnersText({});
        QCOMPARE(winners.shownFont(), winners.font());
        draw.setWinnersText(batchText(staff(20), 1));
        draw.fitWinnersHeight(1);
        QCOMPARE(winners.shownFont(), winners.font());
    }

    // A whole press of ten in five columns: the winners drawn fit the window in fewer columns,
    // at a readable size.
    void aDrawnBatchFits() {
        RunDirectory run;
        draw_test::writeLevels(run);
        run.setSetting("zbt", "特等奖一次抽取人数", QStringLiteral("1"));
        run.setSetting("zbt", "一等奖一次抽取人数", QStringLiteral("10"));
        run.setSetting("zbt", "列1", QStringLiteral("1"));
        run.setSetting("zbt", "列2", QStringLiteral("5"));
        draw_test::writeList(run, staff(40));
        auto stage = startOn(run, prompt_, QSize(1024, 768));
        QVERIFY(stage);
        stage->session().scrollPeriodMs = 5;
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
        stage->draw().startCommand();
        QTRY_VERIFY(stage->draw().cycle().framesShown() >= 3);
        stage->draw().stopCommand();
        QVERIFY(draw_test::waitUntilSettled(*stage));
        const toolkit::TransparentLabel& winners = *stage->controls().winners;
        const int lines = int(winners.text().count(QStringLiteral("\r\n")));
        QVERIFY2(lines > 2 && lines <= 10, qPrintable(winners.text()));
        QVERIFY(winners.shownFont().pointSizeF() <= 28);
        QVERIFY(QFontMetrics(winners.shownFont()).lineSpacing() >= stage->height() / 24);
        QVERIFY(fitsRoom(winners, winners.textRect().size()));
        QCOMPARE(winners.font().pointSize(), 28);
    }

    // The winners and 恭喜 labels lie above the prize picture; a press where the picture lies
    // beneath them still drags the picture.
    void theWinnersLieAboveThePicture() {
        RunDirectory run;
        run.prepare();
        auto stage = startOn(run, prompt_, QSize(1366, 768));
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        c.picture->loadFromData(draw_test::jpegBytes(Qt::blue));
        c.picture->show();
        c.winners->resize(c.winners->width(), 300);
        QVERIFY(stackIndex(c.winners) > stackIndex(c.picture));
        QVERIFY(stackIndex(c.congrats) > stackIndex(c.picture));

        const QPoint inPicture = c.picture->mapToGlobal(QPoint(100, 150));
        QCOMPARE(stage->childAt(stage->mapFromGlobal(inPicture)), c.winners);
        const QPoint before = c.picture->pos();
        sendMouse(c.winners, QEvent::MouseButtonPress, inPicture, Qt::ControlModifier,
                  Qt::LeftButton);
        sendMouse(c.winners, QEvent::MouseMove, inPicture + QPoint(-30, 20), Qt::ControlModifier,
                  Qt::LeftButton);
        sendMouse(c.winners, QEvent::MouseButtonRelease, inPicture + QPoint(-30, 20),
                  Qt::ControlModifier, Qt::NoButton);
        QCOMPARE(c.picture->pos(), before + QPoint(-30, 20));
        QCOMPARE(c.winners->pos(), QPoint(0, 380));
        QCOMPARE(run.setting("zweizhi", "动画框_奖品图片左边"), QString::number(before.x() - 30));

        // Beside the picture the label drags itself.
        const QPoint beside = c.winners->mapToGlobal(QPoint(20, 10));
        sendMouse(c.winners, QEvent::MouseButtonPress, beside, Qt::ControlModifier, Qt::LeftButton);
        sendMouse(c.winners, QEvent::MouseButtonRelease, beside + QPoint(0, 10),
                  Qt::ControlModifier, Qt::NoButton);
        QCOMPARE(c.winners->pos(), QPoint(0, 390));
    }

    // 按屏幕排版 follows the screens' entries in 界面大小; 大奖特写 ends the menu.
    void theEntryFollowsTheScreens() {
        RunDirectory run;
        run.prepare();
        auto stage = startOn(run, prompt_, QSize(1366, 768));
        QVERIFY(stage);
        const QMenu* size =
            stage_test::mainMenu(*stage)->findChild<QMenu*>(QStringLiteral("界面大小"));
        QVERIFY(size);
        const QList<QAction*> actions = size->actions();
        QVERIFY(actions.size() >= 4);
        QCOMPARE(actions[0]->objectName(), QStringLiteral("窗口"));
        QCOMPARE(actions[1]->objectName(), QStringLiteral("全屏"));
        QVERIFY(actions[2]->objectName().startsWith(QStringLiteral("屏幕_")));
        QCOMPARE(actions[actions.size() - 2]->objectName(), QStringLiteral("按屏幕排版"));
        QCOMPARE(actions.last()->objectName(), QStringLiteral("大奖特写"));
        QVERIFY(actions.last()->isCheckable());
    }

    void layingOutForTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 × 768") << QSize(1024, 768);
        QTest::newRow("1366 × 768") << QSize(1366, 768);
        QTest::newRow("1920 × 1080") << QSize(1920, 1080);
        QTest::newRow("3840 × 2160") << QSize(3840, 2160);
    }
    void layingOutForTheScreen() {
        QFETCH(QSize, screen);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, staff(20));
        QVERIFY(QDir(run.path()).mkpath(QStringLiteral("奖品图片")));
        run.writeBytes("奖品图片/2.jpg", draw_test::jpegBytes(Qt::blue).toStdString());
        const double s = stage::designScale(screen.width(), screen.height()).sizes;
        struct Placed {
            QRect picture, winners, start, levelBox, progress, mainTitle;
            int winnersFont, titleFont, levelBoxFont;
        };
        const auto placed = [](stage::StageWindow& stage) {
            const stage::StageControls& c = stage.controls();
            return Placed{c.picture->geometry(),         c.winners->geometry(),
                          c.start->geometry(),           c.levelBox->geometry(),
                          c.progress->geometry(),        c.mainTitle->geometry(),
                          c.winners->font().pointSize(), c.mainTitle->font().pointSize(),
                          c.levelBox->font().pointSize()};
        };
        Placed first;
        {
            auto stage = startOn(run, prompt_, screen);
            QVERIFY(stage);
            // An open panel follows the sizes the layout stores.
            stage->settingsPanel().showPanel();
            QAction* entry =
                stage_test::mainMenu(*stage)->findChild<QAction*>(QStringLiteral("按屏幕排版"));
            QVERIFY(entry);
            entry->trigger();
            const stage::StageControls& c = stage->controls();
            // Without a prize picture on the stage the winners' band is the window's width.
            QCOMPARE(c.winners->geometry(),
                     QRect(0, c.winners->y(), screen.width(), c.winners->height()));
            draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
            QVERIFY(c.picture->isVisible());
            first = placed(*stage);
            QCOMPARE(first.winnersFont, stage::scaledPointSize(28, s));
            QCOMPARE(first.titleFont, stage::scaledPointSize(40, s));
            QCOMPARE(first.levelBoxFont, stage::scaledPointSize(12, s));
            QCOMPARE(c.congrats->font().pointSize(), stage::scaledPointSize(32, s));
            QCOMPARE(first.picture.size(),
                     QSize(stage::scaledLength(248, s), stage::scaledLength(240, s)));
            QCOMPARE(first.start.size(),
                     QSize(stage::scaledLength(199, s), stage::scaledLength(70, s)));
            // The picture beside the winners' band, everything within the window.
            QVERIFY(first.winners.right() < first.picture.left());
            QCOMPARE(first.picture.top(), first.winners.top());
            const QRect window(QPoint(0, 0), screen);
            for (const QRect& r : {first.picture, first.levelBox, first.progress, first.start}) {
                QVERIFY(window.contains(r));
            }
            QCOMPARE(c.prizeName->geometry().bottom(), first.picture.top() - 1);
            QCOMPARE(first.start.left(), (screen.width() - first.start.width()) / 2);
            // Stored through the keys of the drags, the fonts and the panel.
            QCOMPARE(run.setting("zweizhi", "动画框_奖品图片左边"),
                     QString::number(first.picture.left()));
            QCOMPARE(run.setting("weizhi", "屏幕宽度"), QString::number(screen.width()));
            QCOMPARE(run.setting("yanse", "中奖人字体大小"), QString::number(first.winnersFont));
            QCOMPARE(run.setting("zbt", "奖品图片宽"), QString::number(first.picture.width()));
            QCOMPARE(stage->panel().pictureWidth->text(), QString::number(first.picture.width()));
            QCOMPARE(run.setting("zbt", "按屏幕排版比例"),
                     QString::number(stage::scaleInThousandths(s)));
        }
        // The next start on the same screen shows the same stage.
        auto again = startOn(run, prompt_, screen);
        QVERIFY(again);
        draw_test::typeIntoLevelBox(*again, QStringLiteral("一等奖"));
        const Placed second = placed(*again);
        QCOMPARE(second.picture, first.picture);
        QCOMPARE(second.winners.topLeft(), first.winners.topLeft());
        QCOMPARE(second.winners.width(), first.winners.width());
        QCOMPARE(second.start, first.start);
        QCOMPARE(second.levelBox, first.levelBox);
        QCOMPARE(second.progress.topLeft(), first.progress.topLeft());
        QCOMPARE(second.mainTitle.topLeft(), first.mainTitle.topLeft());
        QCOMPARE(second.winnersFont, first.winnersFont);
        QCOMPARE(second.levelBoxFont, first.levelBoxFont);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(StageFitTest)
#include "stage_fit_test.moc"
