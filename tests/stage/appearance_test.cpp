// Appearance: fonts and their height rules, titles and the title file, the background
// picture and colour, the music switch, the winners alignment and the button faces. Every
// change is stored at once and comes back at the next start.
#include "stage/layout_rules.h"
#include "stage_fixture.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QTimer>
#include <QtTest>

using stage::TextRole;
using stage_test::makeStage;
using stage_test::RunDirectory;
using toolkit::QtPrompt;

namespace {

// Encodes a picture of one colour in memory. JPEG is lossy, so a colour read back from it may be
// slightly off, and the tests compare such pixels against thresholds, not exact values.
std::string jpeg(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// Builds a stage on the run directory and starts it. A failed start aborts the whole program
// through qFatal, because QVERIFY returns without a value and cannot be used in a function that
// returns one.
std::unique_ptr<stage::StageWindow> startedStage(const RunDirectory& run,
                                                 const toolkit::QtPrompt& prompt) {
    auto stage = makeStage(run, prompt);
    if (stage->startUp() != stage::StartOutcome::Ready) {
        qFatal("the stage did not start");
    }
    return stage;
}

// Compared in full with what the prompt reports as shown, so blanks and line breaks count,
// including the fifth blank that indents the last line.
const char* const kTooLarge =
    "背景图要求提示！|您选择的背景图文件过大,会影响抽奖时的滚动速度！\r\n\r\n背景图要求如下："
    "\r\n\r\n    1.背景图最好控制在1兆以内\r\n\r\n    2.图片分辨率最好不要超过电脑的分辨率"
    "\r\n\r\n     请缩小图片后再选择更换背景图";

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. A test typically prepares a run directory, starts a stage on it, queues
// the user's answers in the scripted prompt, calls one Appearance method, and then checks both the
// controls and the stored keys. Where a value must survive a restart, the first stage is destroyed
// and a second one is started on the same directory.
class AppearanceTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test function and every data row, so queued answers and recorded messages
    // do not carry over from one to the next.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void chosenFontsFollowTheirHeightRules_data() {
        // At 40 points both titles become 72 high. The winners label is sized by the number of
        // winners per draw: 3 give 240, or 80 each, and 0, the state before a cycle, gives no
        // height at all.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("perDrawNow");
        QTest::addColumn<int>("expectedHeight"); // -1: unchanged
        QTest::newRow("main title 40") << int(TextRole::MainTitle) << "主标题" << 0 << 72;
        QTest::newRow("subtitle 40") << int(TextRole::Subtitle) << "副标题" << 0 << 72;
        QTest::newRow("winners before a cycle") << int(TextRole::WinnersText) << "中奖人" << 0 << 0;
        QTest::newRow("winners, 3 per draw") << int(TextRole::WinnersText) << "中奖人" << 3 << 240;
        QTest::newRow("congratulation") << int(TextRole::CongratsText) << "恭喜" << 0 << -1;
    }
    void chosenFontsFollowTheirHeightRules() {
        QFETCH(int, role);
        QFETCH(QString, prefix);
        QFETCH(int, perDrawNow);
        QFETCH(int, expectedHeight);
        RunDirectory run;
        run.prepare();
        auto stage = startedStage(run, prompt_);
        // Set before the font is chosen, because chooseFont works out the height of the winners
        // label from this count.
        stage->session().perDrawNow = perDrawNow;
        // The list is indexed by the number of the role, so its order has to follow the values of
        // TextRole.
        const QList<toolkit::TransparentLabel*> labels = {
            stage->controls().mainTitle, stage->controls().subtitle, stage->controls().winners,
            stage->controls().congrats};
        toolkit::TransparentLabel* label = labels[role];
        const int heightBefore = label->height();
        QFont font(QStringLiteral("WenQuanYi Zen Hei"));
        font.setPointSize(40);
        font.setItalic(true);
        prompt_.queueFont(QtPrompt::FontChoice{font, QColor(10, 20, 30)});
        stage->appearance().chooseFont(TextRole(role));

        QCOMPARE(label->font().family(), QStringLiteral("WenQuanYi Zen Hei"));
        QCOMPARE(label->font().pointSize(), 40);
        // Italic reaches the label at once, but the three keys checked below hold only the face,
        // the size and the colour.
        QVERIFY(label->font().italic());
        QCOMPARE(label->textColour(), QColor(10, 20, 30));
        QCOMPARE(label->height(), expectedHeight < 0 ? heightBefore : expectedHeight);
        QCOMPARE(run.setting("yanse", (prefix + "字体").toStdString()),
                 QStringLiteral("WenQuanYi Zen Hei"));
        QCOMPARE(run.setting("yanse", (prefix + "字体大小").toStdString()), QStringLiteral("40"));
        // Red is the lowest byte: 10 + 5120 + 1966080 = 1971210.
        QCOMPARE(run.setting("yanse", (prefix + "字体颜色").toStdString()),
                 QString::number(10 + 20 * 256 + 30 * 65536));
        // The progress and level labels take the colour of the subtitle. Choosing a font for any
        // other role must leave them in the subtitle's present colour.
        const QColor bottomRow = TextRole(role) == TextRole::Subtitle
                                     ? QColor(10, 20, 30)
                                     : stage->controls().subtitle->textColour();
        QCOMPARE(stage->controls().progress->textColour(), bottomRow);
        QCOMPARE(stage->controls().levelLabel->textColour(), bottomRow);
    }

    void cancelledFontStillWritesItsKeys() {
        RunDirectory run;
        run.prepare();
        auto stage = startedStage(run, prompt_);
        toolkit::TransparentLabel* title = stage->controls().mainTitle;
        // The title is squeezed to a height it would not normally have, so the height check below
        // proves that the rule is applied even after a cancelled choice.
        title->resize(title->width(), 5);
        const QFont before = title->font();
        // An empty answer stands for a cancelled font dialog.
        prompt_.queueFont(std::nullopt);
        stage->appearance().chooseFont(TextRole::MainTitle);
        QCOMPARE(title->font(), before);
        QCOMPARE(title->height(), stage::titleHeight(before.pointSize()));
        // After a cancel, the label's present font and colour are written out, so the keys exist
        // afterwards although nothing was chosen.
        QCOMPARE(run.setting("yanse", "主标题字体"), before.family());
        QCOMPARE(run.setting("yanse", "主标题字体大小"), QString::number(before.pointSize()));
        const QColor c = title->textColour();
        QCOMPARE(run.setting("yanse", "主标题字体颜色"),
                 QString::number(c.red() + c.green() * 256 + c.blue() * 65536));
    }

    void storedFontsComeBackAtStartUp() {
        RunDirectory run;
        run.prepare();
        {
            // The inner block destroys this stage before the next one starts, so the choice can
            // only come back through the run directory.
            auto stage = startedStage(run, prompt_);
            QFont font(QStringLiteral("Noto Sans CJK SC"));
            font.setPointSize(40);
            prompt_.queueFont(QtPrompt::FontChoice{font, QColor(200, 100, 50)});
            stage->appearance().chooseFont(TextRole::Subtitle);
        }
        auto stage = startedStage(run, prompt_);
        const toolkit::TransparentLabel* subtitle = stage->controls().subtitle;
        QCOMPARE(subtitle->font().family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(subtitle->font().pointSize(), 40);
        QCOMPARE(subtitle->height(), 72);
        QCOMPARE(subtitle->textColour(), QColor(200, 100, 50));
        QCOMPARE(stage->controls().progress->textColour(), QColor(200, 100, 50));
        QCOMPARE(stage->controls().levelLabel->textColour(), QColor(200, 100, 50));
    }

    // A font is applied only when its colour key holds something; sizes that cannot be drawn
    // keep the label's own size.
    void storedFontBadInput_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("pointSize"); // 0: the built-in size
        QTest::addColumn<QColor>("textColour");
        QTest::newRow("ordinary") << "30"
                                  << "255" << true << 30 << QColor(255, 0, 0);
        // With no colour stored, the face and the size are ignored as well, and the label keeps
        // its built-in font and colour.
        QTest::newRow("no colour key") << "30"
                                       << "" << false << 0 << QColor();
        QTest::newRow("size not a number") << "big"
                                           << "65280" << true << 0 << QColor(0, 255, 0);
        QTest::newRow("negative size") << "-8"
                                       << "0" << true << 0 << QColor(0, 0, 0);
        // The word red is not a number and reads as 0, hence black. The key is not empty, though,
        // so the font is still applied.
        QTest::newRow("colour not a number") << "20"
                                             << "red" << true << 20 << QColor(0, 0, 0);
        // A size that is too large is limited to 1000 points, whereas a negative or unreadable one
        // falls back to the built-in size.
        QTest::newRow("huge size") << "99999"
                                   << "16711680" << true << 1000 << QColor(0, 0, 255);
    }
    void storedFontBadInput() {
        QFETCH(QString, size);
        QFETCH(QString, colour);
        QFETCH(bool, applied);
        QFETCH(int, pointSize);
        QFETCH(QColor, textColour);
        RunDirectory run;
        run.prepare();
        run.setSetting("yanse", "主标题字体", QStringLiteral("WenQuanYi Zen Hei"));
        run.setSetting("yanse", "主标题字体大小", size);
        // The row without a colour leaves the key out altogether; it does not store an empty
        // value.
        if (!colour.isEmpty()) {
            run.setSetting("yanse", "主标题字体颜色", colour);
        }
        // A second, untouched run directory supplies the built-in font and colour to compare with.
        // Each of these stages is a temporary that is gone by the end of its declaration, so no
        // two stages exist at once.
        RunDirectory plain;
        plain.prepare();
        const QFont builtIn = startedStage(plain, prompt_)->controls().mainTitle->font();
        const QColor builtInColour =
            startedStage(plain, prompt_)->controls().mainTitle->textColour();

        auto stage = startedStage(run, prompt_);
        const toolkit::TransparentLabel* title = stage->controls().mainTitle;
        QCOMPARE(title->font().family(),
                 applied ? QStringLiteral("WenQuanYi Zen Hei") : builtIn.family());
        QCOMPARE(title->font().pointSize(), pointSize == 0 ? builtIn.pointSize() : pointSize);
        QCOMPARE(title->textColour(), applied ? textColour : builtInColour);
        // The height follows the size finally in effect, also when the stored size was refused or
        // limited.
        QCOMPARE(title->height(), stage::titleHeight(title->font().pointSize()));
    }

    void titleFontHoldsChineseGlyphs() {
        RunDirectory run;
        run.prepare();
        auto stage = startedStage(run, prompt_);
        for (const toolkit::TransparentLabel* label :
             {stage->controls().mainTitle, stage->controls().subtitle, stage->controls().winners}) {
            // inFont is asked for each character, so one missing glyph fails the test and is named
            // in the message.
            const QFontMetrics metrics(label->font());
            for (const QChar c : QStringLiteral("某某公司现场抽奖仪式恭喜已抽取名")) {
                QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
            }
        }
        // QFontInfo reports the font really chosen by the system, while QFont only repeats the one
        // asked for. Either of two Chinese font families will do.
        QVERIFY(QFontInfo(stage->controls().mainTitle->font())
                    .family()
                    .contains(QStringLiteral("CJK")) ||
                QFontInfo(stage->controls().mainTitle->font())
                    .family()
                    .contains(QStringLiteral("WenQuanYi")));
    }

    void mainTitleGoesToTheTitleFileWhenItIsThere() {
        RunDirectory run;
        run.prepare();
        // The existence of this file is what makes changeMainTitle write to it; the old text only
        // has to be replaced.
        run.writeText("cjini.txt", QStringLiteral("旧标题"));
        {
            auto stage = startedStage(run, prompt_);
            prompt_.queueText(QStringLiteral("二〇二四 年会 抽奖"));
            stage->appearance().changeMainTitle();
            QCOMPARE(stage->controls().mainTitle->text(), QStringLiteral("二〇二四 年会 抽奖"));
        }
        QCOMPARE(run.setting("zbt", "zbt"), QStringLiteral("二〇二四 年会 抽奖"));
        // The title file holds the bare title in GBK, with no section, key or line end around it.
        // The key in the settings file is written as well.
        QCOMPARE(platform::readFile(run.file("cjini.txt")).value(),
                 toolkit::toGbk(QStringLiteral("二〇二四 年会 抽奖")));
        // Taken from the title file at the next start, whatever the key says.
        run.setSetting("zbt", "zbt", QStringLiteral("别的"));
        QCOMPARE(startedStage(run, prompt_)->controls().mainTitle->text(),
                 QStringLiteral("二〇二四 年会 抽奖"));
    }

    void mainTitleWithoutATitleFile() {
        RunDirectory run;
        run.prepare();
        {
            auto stage = startedStage(run, prompt_);
            prompt_.queueText(QStringLiteral("新的标题"));
            stage->appearance().changeMainTitle();
            // A cancelled dialog must leave the title set just before it.
            prompt_.queueText(std::nullopt);
            stage->appearance().changeMainTitle();
            QCOMPARE(stage->controls().mainTitle->text(), QStringLiteral("新的标题"));
        }
        // Changing the title does not create a title file. Without one, the next start takes the
        // title from its settings key.
        QVERIFY(!platform::fileExists(run.file("cjini.txt")));
        QCOMPARE(startedStage(run, prompt_)->controls().mainTitle->text(),
                 QStringLiteral("新的标题"));
    }

    void subtitleAsksWithTheMainTitlesWords() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "fbt", QStringLiteral("副标题旧"));
        auto stage = startedStage(run, prompt_);
        // No text is queued, so the real input dialog opens and blocks inside changeSubtitle. The
        // timer has to be set beforehand: it fires in the dialog's own event loop, checks the
        // wording, enters the new text and accepts.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("请输入主标题"));
            QCOMPARE(dialog->labelText(), QStringLiteral("请输入主标题"));
            QCOMPARE(dialog->textValue(), QStringLiteral("副标题旧"));
            dialog->setTextValue(QStringLiteral("副标题新"));
            dialog->accept();
        });
        stage->appearance().changeSubtitle();
        QCOMPARE(stage->controls().subtitle->text(), QStringLiteral("副标题新"));
        QCOMPARE(run.setting("zbt", "fbt"), QStringLiteral("副标题新"));
        QCOMPARE(run.setting("zbt", "zbt"), QString()); // the main title's key is not touched
        // The second round cancels, and the subtitle stored by the first one must remain.
        prompt_.queueText(std::nullopt);
        stage->appearance().changeSubtitle();
        QCOMPARE(run.setting("zbt", "fbt"), QStringLiteral("副标题新"));
    }

    void backgroundPictureSizeLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit itself is still accepted: 1572864 is 1536 * 1024 bytes, which is more than the
        // 1兆 the message advises.
        QTest::newRow("exactly 1572864 bytes") << qint64(1572864) << true;
        QTest::newRow("one byte more") << qint64(1572865) << false;
        // A size of 0 means the picture is used as encoded, without padding.
        QTest::newRow("small") << qint64(0) << true;
    }
    void backgroundPictureSizeLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        RunDirectory run;
        run.prepare();
        std::string picture = jpeg({64, 48}, QColor(0, 0, 200));
        if (size > 0) {
            // The zero bytes are added after the end of the JPEG data, where decoders ignore them.
            // The file reaches the exact size wanted and can still be shown.
            picture.resize(static_cast<std::size_t>(size), '\0');
        }
        run.writeBytes("chosen.jpg", picture);
        auto stage = startedStage(run, prompt_);
        prompt_.queueFile(QString::fromStdString(run.file("chosen.jpg")));
        // Only a refused picture brings up a message box, so only then is an answer queued for it.
        if (!accepted) {
            prompt_.queueAnswer(core::Answer::Ok);
        }
        stage->appearance().chooseBackgroundPicture();
        // An accepted picture is copied into the run directory under this fixed name; a refused
        // one must leave no copy behind.
        QCOMPARE(platform::fileExists(run.file("底图.jpg")), accepted);
        QCOMPARE(stage->appearance().hasBackgroundPicture(), accepted);
        QCOMPARE(prompt_.shownMessages(),
                 accepted ? QStringList() : QStringList{QString::fromUtf8(kTooLarge)});
        if (accepted) {
            QCOMPARE(platform::readFile(run.file("底图.jpg")).value(), picture);
            // One pixel of the window shows whether the picture is really painted. It was filled
            // with blue 200, and the bound of 150 leaves room for JPEG loss.
            const QImage shot = stage->grab(QRect(700, 700, 1, 1)).toImage();
            QVERIFY(shot.pixelColor(0, 0).blue() > 150);
        }
    }

    void cancelledPictureChoiceChangesNothing() {
        RunDirectory run;
        run.prepare();
        auto stage = startedStage(run, prompt_);
        prompt_.queueFile(std::nullopt);
        stage->appearance().chooseBackgroundPicture();
        QVERIFY(!platform::fileExists(run.file("底图.jpg")));
        QVERIFY(prompt_.shownMessages().isEmpty());
    }

    void backgroundPictureAtStartUp_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QImage png(20, 20, QImage::Format_RGB32);
        png.fill(Qt::red);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        QTest::newRow("jpeg") << QByteArray::fromStdString(jpeg({20, 20}, Qt::red)) << true;
        // A sound PNG is refused in spite of its file name, so it is the content that decides.
        QTest::newRow("png named .jpg") << pngBytes << false;
        QTest::newRow("text") << QByteArray("hello") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // The first 30 bytes keep the JPEG opening but no picture data. Recognising the opening
        // bytes alone would wrongly accept this row.
        QTest::newRow("cut jpeg") << QByteArray::fromStdString(jpeg({20, 20}, Qt::red)).left(30)
                                  << false;
    }
    void backgroundPictureAtStartUp() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        RunDirectory run;
        run.prepare();
        run.writeBytes("底图.jpg", bytes.toStdString());
        // Starting up with an unusable picture must still succeed, since startedStage aborts
        // otherwise; the stage merely reports that it has no picture.
        QCOMPARE(startedStage(run, prompt_)->appearance().hasBackgroundPicture(), shown);
    }

    void removingThePictureShowsTheColour() {
        RunDirectory run;
        run.prepare();
        run.writeBytes("底图.jpg", jpeg({20, 20}, Qt::red));
        auto stage = startedStage(run, prompt_);
        QVERIFY(stage->appearance().hasBackgroundPicture());
        prompt_.queueColour(QColor(0, 128, 0));
        stage->appearance().chooseBackgroundColour();
        QVERIFY(stage->appearance().hasBackgroundPicture()); // the picture stays over the colour
        // Pure green of 128 is stored as 128 * 256 = 32768. The colour is stored although the
        // picture still covers it.
        QCOMPARE(run.setting("yanse", "界面背景颜色"), QString::number(128 * 256));
        // Removing also deletes the copy in the run directory, so the picture cannot return at the
        // next start.
        stage->appearance().removeBackgroundPicture();
        QVERIFY(!stage->appearance().hasBackgroundPicture());
        QVERIFY(!platform::fileExists(run.file("底图.jpg")));
        // The background colour is painted directly, without JPEG in between, so the pixel can be
        // compared exactly.
        QCOMPARE(stage->grab(QRect(5, 700, 1, 1)).toImage().pixelColor(0, 0), QColor(0, 128, 0));
        stage.reset(); // one instance at a time
        QCOMPARE(startedStage(run, prompt_)->appearance().backgroundColour(), QColor(0, 128, 0));
    }

    void backgroundColourBadInput_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << "255" << QColor(255, 0, 0);
        QTest::newRow("blue") << "16711680" << QColor(0, 0, 255);
        QTest::newRow("not a number") << "abc" << QColor(0, 0, 0);
        // 33554687 is 0x020000FF. Only the low three bytes count, which leaves red 255.
        QTest::newRow("above 24 bits") << "33554687" << QColor(255, 0, 0);
    }
    void backgroundColourBadInput() {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        RunDirectory run;
        run.prepare();
        run.setSetting("yanse", "界面背景颜色", stored);
        QCOMPARE(startedStage(run, prompt_)->appearance().backgroundColour(), colour);
    }

    void musicChoiceCopiesTheFile() {
        RunDirectory run;
        run.prepare();
        // The content is not playable on purpose: choosing music copies the bytes to a fixed name,
        // and this test checks nothing beyond that.
        run.writeBytes("song.mp3", "ID3 not really music");
        auto stage = startedStage(run, prompt_);
        // The first choice is cancelled. It creates the wav directory but must not put a file in
        // it.
        prompt_.queueFile(std::nullopt);
        stage->appearance().chooseMusic();
        QVERIFY(QFileInfo(run.path() + "/wav").isDir()); // the directory is made first
        QVERIFY(!platform::fileExists(run.file("wav/bjyy.mp3")));
        prompt_.queueFile(QString::fromStdString(run.file("song.mp3")));
        stage->appearance().chooseMusic();
        QCOMPARE(platform::readFile(run.file("wav/bjyy.mp3")).value(),
                 std::string("ID3 not really music"));
        QVERIFY(stage->menu().marks().musicOn->isChecked());
    }

    void musicSwitch_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("absent") << "" << true;
        QTest::newRow("true") << "真" << true;
        QTest::newRow("false") << "假" << false;
        // Only 假 switches the music off; an absent key or an unknown word leaves it on.
        QTest::newRow("anything else") << "关" << true;
    }
    void musicSwitch() {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        RunDirectory run;
        run.prepare();
        if (!stored.isEmpty()) {
            run.setSetting("zbt", "背景音乐", stored);
        }
        auto stage = startedStage(run, prompt_);
        QCOMPARE(stage->menu().marks().musicOn->isChecked(), on);
        QCOMPARE(stage->menu().marks().musicOff->isChecked(), !on);
        // Each row switches to the opposite of its starting state, so both directions are covered.
        // The key, the two marks and the next start must all agree on the new state.
        stage->appearance().setMusicEnabled(!on);
        QCOMPARE(run.setting("zbt", "背景音乐"), on ? QStringLiteral("假") : QStringLiteral("真"));
        QCOMPARE(stage->menu().marks().musicOn->isChecked(), !on);
        QCOMPARE(stage->menu().marks().musicOff->isChecked(), on);
        // The old stage is destroyed first, so the new one has to take the switch from the
        // settings file.
        stage.reset();
        QCOMPARE(startedStage(run, prompt_)->menu().marks().musicOn->isChecked(), !on);
    }

    void winnerAlignment_data() {
        // The setting is stored as 0, 1 or 2, which are not the values of Qt's alignment flags, so
        // each row names both, along with the text of the menu entry that must be checked.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("qt");
        QTest::addColumn<QString>("checked");
        QTest::newRow("left") << 0 << int(Qt::AlignLeft) << "左对齐";
        QTest::newRow("centre") << 1 << int(Qt::AlignHCenter) << "居中";
        QTest::newRow("right") << 2 << int(Qt::AlignRight) << "右对齐";
    }
    void winnerAlignment() {
        QFETCH(int, alignment);
        QFETCH(int, qt);
        QFETCH(QString, checked);
        RunDirectory run;
        run.prepare();
        // The first round sets the alignment and checks what was stored. The second starts a new
        // stage and sets nothing, so it passes only if the stored number is applied at start-up.
        for (int round = 0; round < 2; ++round) {
            auto stage = startedStage(run, prompt_);
            if (round == 0) {
                stage->appearance().setWinnerAlignment(alignment);
                QCOMPARE(run.setting("zbt", "对齐方式"), QString::number(alignment));
            }
            QCOMPARE(int(stage->controls().winners->alignment()), qt);
            for (QAction* action :
                 {stage->menu().marks().alignCentre, stage->menu().marks().alignLeft,
                  stage->menu().marks().alignRight}) {
                // Comparing each of the three entries with the expected text also proves that the
                // other two are unchecked.
                QCOMPARE(action->isChecked(), action->text() == checked);
            }
        }
    }

    void unknownStoredAlignmentCentresWithoutTouchingTheMarks() {
        RunDirectory run;
        run.prepare();
        // 7 is outside the range 0 to 2. The label is centred, the mark stays on its centre entry,
        // and the odd value is kept in the file, not corrected.
        run.setSetting("zbt", "对齐方式", QStringLiteral("7"));
        auto stage = startedStage(run, prompt_);
        QCOMPARE(stage->controls().winners->alignment(), Qt::AlignHCenter);
        QVERIFY(stage->menu().marks().alignCentre->isChecked());
        QCOMPARE(run.setting("zbt", "对齐方式"), QStringLiteral("7"));
    }

    void buttonFaces_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<bool>("filesThere");
        QTest::addColumn<bool>("redStart"); // the run directory's start.jpg is pure red
        QTest::newRow("english, files there") << "真" << true << true;
        QTest::newRow("english, files missing") << "真" << false << false;
        QTest::newRow("chinese keeps the built-in faces") << "假" << true << false;
    }
    void buttonFaces() {
        QFETCH(QString, english);
        QFETCH(bool, filesThere);
        QFETCH(bool, redStart);
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "是否英文按钮", english);
        // The pictures must be in place before the stage starts, because the faces are chosen
        // during start-up.
        if (filesThere) {
            platform::makeDirectory(run.file("wav"));
            run.writeBytes("wav/start.jpg", jpeg({199, 70}, QColor(255, 0, 0)));
            // The stop picture is blue, so a start button that was given the wrong file would fail
            // the red check below.
            run.writeBytes("wav/stop.jpg", jpeg({199, 70}, QColor(0, 0, 255)));
        }
        auto stage = startedStage(run, prompt_);
        toolkit::PictureButton* start = stage->controls().start;
        QCOMPARE(stage->panel().englishButtons->isChecked(), english == QStringLiteral("真"));
        // Built-in faces when the option is off; no picture when the files are missing.
        QCOMPARE(start->hasPicture(), !(english == QStringLiteral("真") && !filesThere));
        // The sample is taken near the top edge, at half the button's width. Its bounds allow for
        // the small colour error of JPEG.
        const QColor centre = start->grab().toImage().pixelColor(100, 5);
        QCOMPARE(centre.red() > 240 && centre.green() < 15 && centre.blue() < 15, redStart);
    }

    void applyingButtonFacesChoosesTheLanguage() {
        RunDirectory run;
        run.prepare();
        platform::makeDirectory(run.file("wav"));
        // Only the start picture of the Chinese pair is written, so the two buttons must come out
        // differently.
        run.writeBytes("wav/kaishi.jpg", jpeg({199, 70}, QColor(0, 255, 0)));
        auto stage = startedStage(run, prompt_);
        // Passing false loads the Chinese pictures from the wav directory, unlike start-up with
        // the option off, which keeps the built-in faces.
        stage->appearance().applyButtonFaces(false);
        QVERIFY(stage->controls().start->hasPicture());
        QVERIFY(!stage->controls().stop->hasPicture()); // tingzhi.jpg is missing
        stage->appearance().applyButtonFaces(true);
        // The English files do not exist here, so switching to them has to clear the picture
        // loaded before and not leave the Chinese one in place.
        QVERIFY(!stage->controls().start->hasPicture());
    }

    void hiddenButtons_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("height");
        QTest::newRow("hidden") << "真" << 0;
        QTest::newRow("shown") << "假" << 70;
        // An absent key counts as shown, the same as 假.
        QTest::newRow("absent") << "" << 70;
    }
    void hiddenButtons() {
        QFETCH(QString, stored);
        QFETCH(int, height);
        RunDirectory run;
        run.prepare();
        if (!stored.isEmpty()) {
            run.setSetting("zbt", "不显示按钮", stored);
        }
        auto stage = startedStage(run, prompt_);
        QCOMPARE(stage->controls().start->height(), height);
        QCOMPARE(stage->controls().stop->height(), height);
        // Hiding takes away only the height; the button itself stays enabled.
        QVERIFY(stage->controls().start->isEnabled());
        // The argument true hides the buttons and false shows them. Each row asks for the opposite
        // of its present state, so the height turns from 70 to 0 or from 0 to 70.
        stage->layout().applyButtonHeight(height != 0);
        QCOMPARE(stage->controls().start->height(), 70 - height);
    }

    void minimizeStoresNothing() {
        RunDirectory run;
        run.prepare();
        auto stage = startedStage(run, prompt_);
        stage->show();
        // Read after the stage is shown, so that anything written during start-up or showing is
        // already included and only minimising is tested.
        const std::string before = platform::readFile(run.file("peizhi.a")).value();
        stage->appearance().minimizeStage();
        QVERIFY(stage->windowState().testFlag(Qt::WindowMinimized));
        QCOMPARE(platform::readFile(run.file("peizhi.a")).value(), before);
    }

  private:
    // Belongs to the test object and therefore outlives the stages, which are local to the test
    // functions and are started with a reference to it.
    test_support::ScriptedPrompt prompt_;
};

// Supplies main with the application object that the widgets need. The moc output is included
// after the class because Q_OBJECT is used in a source file here and not in a header.
QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
