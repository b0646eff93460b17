// The stage as the hall reads it, on the screens of an event (1024 × 768 to 3840 × 2160): a
// batch at a readable size (more rows before a smaller font), 大奖特写 for a batch of one to
// three, the 校验码 growing with the stage, and a layout that follows its screen. Each stage is
// grabbed as the screen shows it; the pictures are kept in the build's screenshots folder.
#include "draw_fixture.h"
#include "stage/qt_stage.h"
#include "stage/stage_layout.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QDir>
#include <QFontInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

using draw_test::RunDirectory;
using toolkit::QtPrompt;

namespace {

// Entries as an HR list has them: department, name, staff number.
QStringList staff(int count) {
    const QStringList departments = {QStringLiteral("市场营销部"), QStringLiteral("供应链管理部"),
                                     QStringLiteral("研发中心"), QStringLiteral("客户服务部")};
    const QStringList names = {QStringLiteral("吴晨"), QStringLiteral("邵欣浩"),
                               QStringLiteral("欧阳娜娜"), QStringLiteral("李雨涵"),
                               QStringLiteral("张建国")};
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        entries << QStringLiteral("%1 %2 %3")
                       .arg(departments[i % departments.size()], names[i % names.size()])
                       .arg(33 + i, 6, 10, QLatin1Char('0'));
    }
    return entries;
}

// The test's screens, side by side, one of each size (see main).
const QList<QSize> kScreenSizes = {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080),
                                   QSize(3840, 2160)};

QString screenName(QSize size) {
    return QStringLiteral("S%1x%2").arg(size.width()).arg(size.height());
}

QScreen* screenOfSize(QSize size) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == screenName(size)) {
            return screen;
        }
    }
    return nullptr;
}

// The stage full screen on the screen of that size, chosen as the operator chooses it.
std::unique_ptr<stage::StageWindow> startOn(const RunDirectory& run,
                                            const toolkit::QtPrompt& prompt, QSize screen) {
    run.setSetting("weizhi", "舞台屏幕", screenName(screen));
    auto stage = stage_test::makeStage(run, prompt, screen);
    if (stage->startUp() != stage::StartOutcome::Ready) {
        return nullptr;
    }
    stage->session().scrollPeriodMs = 5;
    stage->show();
    if (!QTest::qWaitForWindowExposed(stage.get()) || stage->size() != screen) {
        return nullptr;
    }
    return stage;
}

// Prize levels and forty staff entries.
void prepareDraw(const RunDirectory& run) {
    draw_test::writeLevels(run);
    draw_test::writeList(run, staff(40));
}

// One press of 一等奖, `perDraw` winners in `columns` columns.
bool drawOnePress(stage::StageWindow& stage, int perDraw, int columns) {
    stage.session().levels[1].perDraw = std::to_string(perDraw);
    stage.session().levels[1].columns = std::to_string(columns);
    draw_test::typeIntoLevelBox(stage, QStringLiteral("一等奖"));
    stage.draw().startCommand();
    if (!QTest::qWaitFor([&] { return stage.draw().cycle().framesShown() >= 3; }, 30000)) {
        return false;
    }
    stage.draw().stopCommand();
    return draw_test::waitUntilSettled(stage);
}

QStringList shownLines(const toolkit::TransparentLabel& label) {
    return label.text().split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
}

// The label's text stands whole within the part of the window the winners may take.
bool withinRoom(const toolkit::TransparentLabel& label) {
    const QRect room = stage::winnersRoom(label.parentWidget()->size());
    const QRect text = label.textRect().translated(label.pos());
    return room.contains(text);
}

// Every character of the text has a glyph in the shown font: no boxes for Chinese.
bool inShownFont(const toolkit::TransparentLabel& label) {
    const QFontMetrics metrics(label.shownFont());
    for (const QChar character : label.text()) {
        if (character.isPrint() && !character.isSpace() && !metrics.inFont(character)) {
            return false;
        }
    }
    return true;
}

// The stage as the screen shows it, kept as a PNG beside the test.
QImage grabStage(stage::StageWindow& stage, const QString& name) {
    const QImage image = stage.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

QString sizeName(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void addScreens() {
    QTest::addColumn<QSize>("screen");
    for (const QSize size : kScreenSizes) {
        QTest::newRow(qPrintable(sizeName(size))) << size;
    }
}

// Where the stage's elements stand and the sizes of its texts.
struct Placed {
    QList<QRect> geometries;
    QList<int> fonts;
    QSize window;
    bool operator==(const Placed&) const = default;
};

Placed placed(const stage::StageWindow& stage) {
    const stage::StageControls& c = stage.controls();
    Placed p;
    for (const QWidget* element : std::initializer_list<const QWidget*>{
             c.mainTitle, c.subtitle, c.start, c.stop, c.handle, c.congrats, c.winners, c.picture,
             c.levelLabel, c.levelBox, c.progress, c.prizeName}) {
        p.geometries << element->geometry();
    }
    for (const QWidget* text : std::initializer_list<const QWidget*>{
             c.mainTitle, c.subtitle, c.congrats, c.winners, c.levelBox, c.prizeName}) {
        p.fonts << text->font().pointSize();
    }
    p.window = stage.size();
    return p;
}

QAction* menuEntry(const stage::StageWindow& stage, const char* name) {
    return stage_test::mainMenu(stage)->findChild<QAction*>(QString::fromUtf8(name));
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, widget->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                      buttons, Qt::ControlModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class ReadableStageTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    // Five department-prefixed winners in five columns, masked: too wide for one line, they
    // take more lines at a size the hall reads, a 24th of the stage's height per line at
    // least, with whole characters masked; the 校验码 is a 60th of the height at least.
    void aBatchStaysReadable_data() { addScreens(); }
    void aBatchStaysReadable() {
        QFETCH(QSize, screen);
        RunDirectory run;
        prepareDraw(run);
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        auto stage = startOn(run, prompt_, screen);
        QVERIFY(stage);
        QVERIFY(drawOnePress(*stage, 5, 5));
        const toolkit::TransparentLabel& winners = *stage->controls().winners;

        const QStringList lines = shownLines(winners);
        QStringList entries;
        for (const QString& line : lines) {
            entries << line.split(QStringLiteral("    "));
        }
        QCOMPARE(entries.size(), 5);
        for (const QString& entry : entries) {
            QVERIFY2(entry.contains(QStringLiteral("****")), qPrintable(entry));
        }
        QVERIFY(!winners.text().contains(QChar::ReplacementCharacter));
        QVERIFY(inShownFont(winners));
        const double perLine = double(winners.textRect().height()) / lines.size();
        QVERIFY2(
            perLine >= screen.height() / 24.0,
            qPrintable(QStringLiteral("%1 px a line in %2 lines").arg(perLine).arg(lines.size())));
        QVERIFY(QFontMetrics(winners.shownFont()).lineSpacing() >= screen.height() / 24);
        QVERIFY(withinRoom(winners));

        auto* mark = stage->findChild<toolkit::TransparentLabel*>(QStringLiteral("标签_校验码"));
        QVERIFY(mark != nullptr && mark->isVisible());
        QVERIFY(mark->text().contains(QStringLiteral("校验码")));
        QVERIFY(QFontInfo(mark->font()).pixelSize() * 60 >= screen.height());
        QVERIFY(stage->rect().contains(mark->geometry()));
        QVERIFY(!mark->geometry().intersects(winners.textRect().translated(winners.pos())));

        const QImage image = grabStage(*stage, QStringLiteral("batch-") + sizeName(screen));
        QCOMPARE(image.size(), screen);
    }

    // A single top prize: the name on a line of its own, the department and number below it,
    // large enough to fill the winners' band (a 12th of the stage's height a line at least).
    void aTopPrizeIsRevealed_data() { addScreens(); }
    void aTopPrizeIsRevealed() {
        QFETCH(QSize, screen);
        RunDirectory run;
        prepareDraw(run);
        auto stage = startOn(run, prompt_, screen);
        QVERIFY(stage);
        QVERIFY(menuEntry(*stage, "大奖特写")->isChecked());
        QVERIFY(drawOnePress(*stage, 1, 1));
        const toolkit::TransparentLabel& winners = *stage->controls().winners;
        const QString winner =
            draw_test::fileText(run, "抽奖结果.txt").section(QStringLiteral("  "), 0, 0);
        const QStringList parts = winner.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(shownLines(winners),
                 (QStringList{parts[1], parts[0] + QLatin1Char(' ') + parts[2]}));
        const QFontMetrics metrics(winners.shownFont());
        QVERIFY2(metrics.lineSpacing() >= screen.height() / 12,
                 qPrintable(QString::number(metrics.lineSpacing())));
        QVERIFY(withinRoom(winners));
        QVERIFY(inShownFont(winners));
        // It fills its band: the text takes most of the room across or down.
        const QRect room = stage::winnersRoom(stage->size()).intersected(winners.geometry());
        const int roomHeight = stage::winnersRoom(stage->size()).bottom() + 1 - winners.y();
        QVERIFY(winners.textRect().width() * 10 >= room.width() * 8 ||
                winners.textRect().height() * 10 >= roomHeight * 8);
        QCOMPARE(grabStage(*stage, QStringLiteral("reveal-") + sizeName(screen)).size(), screen);
    }

    // Three top prizes on a 1080p projector: each winner's name above the rest of the entry.
    void threeTopPrizes() {
        RunDirectory run;
        prepareDraw(run);
        auto stage = startOn(run, prompt_, QSize(1920, 1080));
        QVERIFY(stage);
        QVERIFY(drawOnePress(*stage, 3, 3));
        const toolkit::TransparentLabel& winners = *stage->controls().winners;
        const QStringList results = draw_test::fileText(run, "抽奖结果.txt")
                                        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(results.size(), 3);
        QStringList expected;
        for (const QString& line : results) {
            const QStringList parts =
                line.section(QStringLiteral("  "), 0, 0).split(QLatin1Char(' '));
            expected << parts[1] << parts[0] + QLatin1Char(' ') + parts[2];
        }
        QCOMPARE(shownLines(winners), expected);
        QVERIFY(QFontMetrics(winners.shownFont()).lineSpacing() >= 1080 / 12);
        QVERIFY(withinRoom(winners));
        grabStage(*stage, QStringLiteral("reveal-three-1920x1080"));
    }

    // 大奖特写 off: the batch as the level lays it out, in the operator's font; kept for the
    // next start.
    void theRevealSwitchedOff() {
        RunDirectory run;
        prepareDraw(run);
        {
            auto stage = startOn(run, prompt_, QSize(1366, 768));
            QVERIFY(stage);
            QVERIFY(drawOnePress(*stage, 2, 2));
            const toolkit::TransparentLabel& winners = *stage->controls().winners;
            QCOMPARE(shownLines(winners).size(), 4);
            menuEntry(*stage, "大奖特写")->trigger();
            QCOMPARE(run.setting("zbt", "大奖特写"), QStringLiteral("假"));
            const QStringList results = draw_test::fileText(run, "抽奖结果.txt")
                                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QCOMPARE(winners.text(),
                     results[0].section(QStringLiteral("  "), 0, 0) + QStringLiteral("    ") +
                         results[1].section(QStringLiteral("  "), 0, 0) + QStringLiteral("\r\n"));
            QCOMPARE(winners.shownFont(), winners.font());
        }
        // The start offers to resume the event: it is resumed.
        prompt_.queueAnswer(core::Answer::Yes);
        auto again = startOn(run, prompt_, QSize(1366, 768));
        QVERIFY(again);
        QVERIFY(!menuEntry(*again, "大奖特写")->isChecked());
        QVERIFY(!again->draw().stageView().topPrizeReveal());
    }

    // The stage goes onto another screen (the window manager moved it, a projector took the
    // laptop's place) or its screen changes its size: a default or 按屏幕排版 layout is laid
    // out as a fresh start on that screen lays it out.
    void theLayoutFollowsTheScreen_data() {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("fitted");
        QTest::addColumn<bool>("resized");
        QTest::newRow("default, moved 1366 to 1920")
            << QSize(1366, 768) << QSize(1920, 1080) << false << false;
        QTest::newRow("default, moved 1920 to 1024")
            << QSize(1920, 1080) << QSize(1024, 768) << false << false;
        QTest::newRow("fitted, moved 1366 to 3840")
            << QSize(1366, 768) << QSize(3840, 2160) << true << false;
        QTest::newRow("fitted, moved 3840 to 1024")
            << QSize(3840, 2160) << QSize(1024, 768) << true << false;
        QTest::newRow("default, 1366 resized to 1920")
            << QSize(1366, 768) << QSize(1920, 1080) << false << true;
        QTest::newRow("fitted, 1024 resized to 3840")
            << QSize(1024, 768) << QSize(3840, 2160) << true << true;
    }
    void theLayoutFollowsTheScreen() {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, fitted);
        QFETCH(bool, resized);
        RunDirectory fresh;
        prepareDraw(fresh);
        Placed expected;
        {
            auto stage = startOn(fresh, prompt_, to);
            QVERIFY(stage);
            if (fitted) {
                menuEntry(*stage, "按屏幕排版")->trigger();
            }
            expected = placed(*stage);
        }
        RunDirectory run;
        prepareDraw(run);
        auto stage = startOn(run, prompt_, from);
        QVERIFY(stage);
        if (fitted) {
            menuEntry(*stage, "按屏幕排版")->trigger();
        }
        QVERIFY(placed(*stage) != expected);
        if (resized) {
            // The offscreen platform cannot change a screen's mode: its report of one is sent.
            QScreen* screen = screenOfSize(from);
            emit screen->geometryChanged(QRect(screen->geometry().topLeft(), to));
        } else {
            stage->windowHandle()->setScreen(screenOfSize(to));
        }
        const Placed now = placed(*stage);
        QCOMPARE(now.window, expected.window);
        QCOMPARE(now.fonts, expected.fonts);
        QCOMPARE(now.geometries, expected.geometries);
        QCOMPARE(stage->layout().interfaceMode(), stage::InterfaceMode::FullScreen);
        grabStage(*stage, QStringLiteral("followed-") + sizeName(from) + QStringLiteral("-to-") +
                              sizeName(to));
    }

    // A place the operator Ctrl-dragged keeps its place on a screen of another size, scaled.
    void aDraggedLayoutIsScaled() {
        RunDirectory run;
        prepareDraw(run);
        auto stage = startOn(run, prompt_, QSize(1366, 768));
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        const QPoint grip = c.subtitle->mapToGlobal(QPoint(40, 10));
        const QPoint before = c.subtitle->pos();
        sendMouse(c.subtitle, QEvent::MouseButtonPress, grip, Qt::LeftButton);
        sendMouse(c.subtitle, QEvent::MouseMove, grip + QPoint(100, 60), Qt::LeftButton);
        sendMouse(c.subtitle, QEvent::MouseButtonRelease, grip + QPoint(100, 60), Qt::NoButton);
        const QPoint dragged = before + QPoint(100, 60);
        QCOMPARE(c.subtitle->pos(), dragged);
        QCOMPARE(run.setting("zbt", "排版已拖动"), QStringLiteral("真"));

        stage->windowHandle()->setScreen(screenOfSize(QSize(1920, 1080)));
        QCOMPARE(stage->size(), QSize(1920, 1080));
        QCOMPARE(c.subtitle->pos(), QPoint(dragged.x() * 1920 / 1366, dragged.y() * 1080 / 768));
        QCOMPARE(c.levelBox->y(), (768 - c.levelBox->height() - 60) * 1080 / 768);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

// Four screens of the sizes of an event's laptops and projectors, so that a full-screen stage
// takes each size as it would there.
int main(int argc, char** argv) {
    QTemporaryDir directory;
    const QString config = directory.filePath(QStringLiteral("screens.json"));
    QStringList screens;
    int x = 0;
    for (const QSize size : kScreenSizes) {
        screens << QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(screenName(size))
                       .arg(x)
                       .arg(size.width())
                       .arg(size.height());
        x += size.width();
    }
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((QStringLiteral(R"({"screens": [)") + screens.join(QLatin1Char(',')) +
                    QStringLiteral("]}"))
                       .toUtf8()) < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication application(argc, argv);
    if (QGuiApplication::screens().size() != kScreenSizes.size()) {
        qCritical("the offscreen platform shows %d screens",
                  int(QGuiApplication::screens().size()));
        return 1;
    }
    ReadableStageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "readable_stage_test.moc"
