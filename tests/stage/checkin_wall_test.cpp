// What the hall sees of check-in, offscreen: the wall in the event's looks with its newest
// names masked as the stage masks, the winners page fed from the stage's results (masked,
// without forfeited winners), and 中奖名单网页 and 中奖名单二维码 kept across a restart.
#include "core/result_lines.h"
#include "http_client.h"
#include "operator_fixture.h"
#include "stage/checkin_controller.h"
#include "stage/checkin_wall.h"
#include "stage/stage_appearance.h"
#include "toolkit/transparent_label.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

using stage_test::find;
using stage_test::Recorded;
using stage_test::RunDirectory;
using stage_test::startedOperatorStage;

namespace {

const std::uint16_t kPort = static_cast<std::uint16_t>(21000 + ::getpid() % 20000);

void prepareMaskedEvent(const RunDirectory& run) {
    run.prepare();
    run.writeText("抽奖号码库.txt", QStringLiteral("13812345678 张三\r\n13900001111 李四\r\n"
                                                   "13700002222 王五\r\n13600003333 赵六\r\n"));
    run.setSetting("zbt", "zbt", QStringLiteral("星河科技年会"));
    run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
    run.setSetting("zbt", "屏蔽左", QStringLiteral("4"));
    run.setSetting("zbt", "屏蔽右", QStringLiteral("7"));
    run.setSetting("zbt", "屏蔽字符", QStringLiteral("****"));
    run.setSetting("qiandao", "端口", QString::number(kPort));
}

QString labelText(const QWidget& parent, const char* name) {
    const QLabel* label = find<QLabel>(parent, name);
    return label == nullptr ? QStringLiteral("<none>") : label->text();
}

// The picture as the screen shows it, kept beside the test to be looked at.
QImage grabbed(QWidget& widget, const QString& name) {
    const QImage image = widget.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

std::string winnersPage(const std::string& token) {
    return testing_support::bodyOf(
        testing_support::roundTrip(kPort, testing_support::get("/t/" + token + "/winners")));
}

QAction* menuAction(const stage::StageWindow& stage, const char* text) {
    return stage_test::mainMenu(stage)->findChild<QAction*>(QString::fromUtf8(text));
}

std::string won(const char* entry, const char* level) {
    return core::winnerLine(stage_test::gbk(entry), stage_test::gbk(level));
}

// The text of the QR codes in a picture, as a phone's camera reads them.
QString codesIn(const QString& picture) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), picture});
    zbar.waitForFinished(60000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

class CheckInWallTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void theWallShowsMaskedNamesInTheEventsLooks() {
        RunDirectory run;
        prepareMaskedEvent(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->appearance().setBackgroundColour(QColor(0x12, 0x34, 0x56));
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        stage->checkIn().open();
        auto* wall = find<QWidget>(*stage, "签到墙");
        QVERIFY(wall != nullptr);
        for (const char* typed : {"张三", "13900001111", "13700002222 王五"}) {
            QVERIFY(stage->checkIn().checkInAtDesk(QString::fromUtf8(typed)).ok);
        }
        const QString masked =
            QStringLiteral("137****2222 王五\n139****1111 李四\n138****5678 张三");
        QTRY_COMPARE(labelText(*wall, "最新签到"), masked);
        for (const QString& whole : {QStringLiteral("13812345678"), QStringLiteral("13900001111"),
                                     QStringLiteral("13700002222")}) {
            QVERIFY(!labelText(*wall, "最新签到").contains(whole));
        }

        // The event's title, in its colour, over its background.
        const auto& title = *stage->controls().mainTitle;
        QCOMPARE(title.text(), QStringLiteral("星河科技年会"));
        QCOMPARE(labelText(*wall, "签到标题"), title.text());
        QCOMPARE(find<QLabel>(*wall, "签到标题")->palette().color(QPalette::WindowText),
                 title.textColour());
        const QImage shot = grabbed(*wall, QStringLiteral("checkin-wall-masked"));
        QImage background(wall->size(), QImage::Format_RGB32);
        {
            QPainter painter(&background);
            stage->appearance().paintBackground(painter, wall->size());
        }
        for (const QPoint at : {QPoint(2, 2), QPoint(wall->width() - 3, wall->height() - 3)}) {
            QCOMPARE(shot.pixelColor(at), background.pixelColor(at));
        }
        QCOMPARE(shot.pixelColor(2, 2), QColor(0x12, 0x34, 0x56));

        // Masking switched off in the settings shows the whole entries at once, as the stage
        // would; on again, they are masked again.
        stage->session().options.maskEnabled = false;
        QTRY_COMPARE(labelText(*wall, "最新签到"),
                     QStringLiteral("13700002222 王五\n13900001111 李四\n13812345678 张三"));
        stage->session().options.maskEnabled = true;
        QTRY_COMPARE(labelText(*wall, "最新签到"), masked);
    }

    void theWinnersPageShowsTheResultsAsTheStageDoes() {
        RunDirectory run;
        prepareMaskedEvent(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        menuAction(*stage, "中奖名单网页")->trigger();
        const std::string token = run.setting("qiandao", "令牌").toStdString();
        stage->session().results =
            won("13812345678 张三", "一等奖") + won("13900001111 李四", "二等奖");
        QTRY_VERIFY(winnersPage(token).find("138****5678 张三") != std::string::npos);
        std::string page = winnersPage(token);
        QVERIFY(page.find("139****1111 李四") != std::string::npos);
        QVERIFY(page.find("13812345678") == std::string::npos);
        QVERIFY(page.find("13900001111") == std::string::npos);

        // 张三 gives the place up: gone at the next refresh, as from the stage's results.
        stage->session().results += core::forfeitLine(stage_test::gbk("13812345678 张三"));
        QTRY_VERIFY(winnersPage(token).find("张三") == std::string::npos);
        QVERIFY(winnersPage(token).find("139****1111 李四") != std::string::npos);

        // Masking off: the whole entries, as the stage shows them then.
        stage->session().options.maskEnabled = false;
        QTRY_VERIFY(winnersPage(token).find("13900001111 李四") != std::string::npos);
    }

    // Both choices come back with the next start; the code leads to the winners page only,
    // and the open wall hides it.
    void theWinnersPageAndItsCodeStayOnAcrossARestart() {
        RunDirectory run;
        prepareMaskedEvent(run);
        Recorded recorded;
        {
            auto stage = startedOperatorStage(run, prompt_, recorded);
            QVERIFY(!menuAction(*stage, "中奖名单二维码")->isChecked());
            QVERIFY(find<QWidget>(*stage, "中奖名单二维码图") == nullptr);
            menuAction(*stage, "中奖名单网页")->trigger();
            menuAction(*stage, "中奖名单二维码")->trigger();
            QVERIFY(find<QWidget>(*stage, "中奖名单二维码图") != nullptr);
        }
        QCOMPARE(run.setting("qiandao", "中奖名单网页"), QStringLiteral("真"));
        QCOMPARE(run.setting("qiandao", "中奖名单二维码"), QStringLiteral("真"));

        auto stage = startedOperatorStage(run, prompt_, recorded);
        QVERIFY(stage->checkIn().winnersPage());
        QVERIFY(menuAction(*stage, "中奖名单网页")->isChecked());
        QVERIFY(menuAction(*stage, "中奖名单二维码")->isChecked());
        const std::string token = run.setting("qiandao", "令牌").toStdString();
        QVERIFY(winnersPage(token).find("中奖名单") != std::string::npos);
        auto* code = find<QWidget>(*stage, "中奖名单二维码图");
        QVERIFY(code != nullptr && code->isVisibleTo(stage.get()));
        // In a corner, at a size a phone reads from the seats.
        QCOMPARE(code->geometry().topLeft(), QPoint(stage->height() / 60, stage->height() / 60));
        QVERIFY(code->height() >= stage->height() / 5);
        grabbed(*stage, QStringLiteral("stage-winners-code"));
        const QString url =
            codesIn(QCoreApplication::applicationDirPath() + "/screenshots/stage-winners-code.png");
        QVERIFY2(
            url.startsWith(QStringLiteral("http://")) &&
                url.endsWith(QStringLiteral("/t/%1/winners").arg(QString::fromStdString(token))),
            qPrintable(url));

        // The wall covers the stage and its code goes; closed again, the code is back.
        stage->checkIn().open();
        QVERIFY(find<QWidget>(*stage, "中奖名单二维码图") == nullptr);
        prompt_.queueAnswer(core::Answer::No);
        stage->checkIn().close();
        QVERIFY(find<QWidget>(*stage, "中奖名单二维码图") != nullptr);

        menuAction(*stage, "中奖名单二维码")->trigger();
        QVERIFY(find<QWidget>(*stage, "中奖名单二维码图") == nullptr);
        QCOMPARE(run.setting("qiandao", "中奖名单二维码"), QStringLiteral("假"));
    }

    // The address under the code is read by whoever cannot scan it: on a narrow projector it
    // gets a smaller font rather than losing its ends; where it fits, its size stays.
    void theAddressStaysWholeOnANarrowStage_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("800 x 600") << QSize(800, 600) << true;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << false;
    }
    void theAddressStaysWholeOnANarrowStage() {
        QFETCH(QSize, screen);
        QFETCH(bool, smaller);
        QWidget stage;
        stage.resize(screen);
        stage::CheckInWall wall(&stage);
        const QString token = QStringLiteral("0123456789abcdef0123456789abcdef/");
        const QString host = QStringLiteral("192.168.100.200:8750/");
        wall.setAddress(QStringLiteral("http://") + host + QStringLiteral("t/") + token, {});
        const QLabel* address = find<QLabel>(wall, "签到地址");
        const QFontMetrics metrics(address->font());
        QVERIFY(metrics.horizontalAdvance(token) <= address->width());
        QVERIFY(metrics.horizontalAdvance(host) <= address->width());
        QCOMPARE(address->font().pointSize() < 16, smaller);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(CheckInWallTest)
#include "checkin_wall_test.moc"
