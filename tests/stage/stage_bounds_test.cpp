// Numbers from the settings file and the settings panel that a typing slip can make absurd:
// the stage keeps its frames, labels and widgets within what the screen can show.
#include "draw_fixture.h"
#include "toolkit/picture_box.h"
#include "toolkit/transparent_label.h"

using draw_test::RunDirectory;

namespace {

const QStringList kPhones = {QStringLiteral("13812345678"), QStringLiteral("13987654321"),
                             QStringLiteral("13700001111")};

int lineCount(const QString& text) {
    return int(text.count(QStringLiteral("\r\n")));
}

int winnersLine(const QWidget& winners) {
    return std::max(winners.font().pointSize() * 18 / 10,
                    QFontMetrics(winners.font()).lineSpacing());
}

} // namespace

class StageBoundsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    // A per-press count typed with too many digits once ended the program at Start (every
    // frame built that many entries). With repeats allowed and a quota that never ends, the
    // press scrolls and draws at most the press limit.
    void perPressCounts_data() {
        QTest::addColumn<QString>("perDraw");
        QTest::addColumn<int>("entries");
        QTest::newRow("ordinary") << QStringLiteral("7") << 7;
        QTest::newRow("three hundred million") << QStringLiteral("300000000") << core::kPressLimit;
        QTest::newRow("eleven digits") << QStringLiteral("99999999999") << core::kPressLimit;
        QTest::newRow("full-width digits")
            << QStringLiteral("９９９９９９９９９９９") << core::kPressLimit;
        QTest::newRow("exponent") << QStringLiteral("1e300") << core::kPressLimit;
    }
    void perPressCounts() {
        QFETCH(QString, perDraw);
        QFETCH(int, entries);
        RunDirectory run;
        draw_test::writeLevels(run);
        run.setSetting("zbt", "一等奖人数", QStringLiteral("99999999999"));
        run.setSetting("zbt", "特等奖一次抽取人数", QStringLiteral("1"));
        run.setSetting("zbt", "一等奖一次抽取人数", perDraw);
        run.setSetting("zbt", "是否允许重复", QStringLiteral("真"));
        draw_test::writeList(run, kPhones);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
        const stage::StageControls& c = stage->controls();

        stage->draw().startCommand();
        QCOMPARE(stage->draw().cycle().state(), core::CycleState::Rolling);
        QVERIFY(QTest::qWaitFor([&] { return stage->draw().cycle().framesShown() >= 2; }, 30000));
        QCOMPARE(lineCount(c.winners->text()), entries);
        QCOMPARE(c.winners->height(), winnersLine(*c.winners) * entries);

        stage->draw().stopCommand();
        QVERIFY(draw_test::waitUntilSettled(*stage));
        QCOMPARE(lineCount(c.winners->text()), entries);
        QCOMPARE(lineCount(draw_test::fileText(run, "抽奖结果.txt")), entries);
        QCOMPARE(run.setting("jindu", "计数2"), QString::number(entries));
        QCOMPARE(stage->session().pool.count(), std::size_t(3));
        QVERIFY(prompt_.shownMessages().isEmpty());
    }

    // The prize picture is never larger than the screen, at start-up and after a save of the
    // settings panel.
    void pictureSizes_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ordinary") << QStringLiteral("270") << QStringLiteral("220")
                                  << QSize(270, 220);
        QTest::newRow("absurd") << QStringLiteral("99999999999") << QStringLiteral("1e300")
                                << QSize(1366, 768);
        QTest::newRow("wider than the screen")
            << QStringLiteral("1367") << QStringLiteral("300") << QSize(1366, 300);
        QTest::newRow("negative and no number")
            << QStringLiteral("-99999999999") << QStringLiteral("abc") << QSize(0, 0);
    }
    void pictureSizes() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, size);
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "奖品图片宽", width);
        run.setSetting("zbt", "奖品图片高", height);
        auto stage = stage_test::makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->controls().picture->size(), size);

        stage->controls().picture->resize(10, 10);
        prompt_.queueAnswer(core::Answer::Ok);
        stage->settingsPanel().save();
        QCOMPARE(stage->controls().picture->size(), size);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(StageBoundsTest)
#include "stage_bounds_test.moc"
