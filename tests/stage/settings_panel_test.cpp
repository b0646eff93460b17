// The settings panel's behaviour: values typed act at once, Save writes its keys in their
// fixed order and stops at a repeated level name, the four check boxes act and store at
// once, the prize pictures, and the panel shown, hidden and dragged.
#include "operator_fixture.h"
#include "settings/ini_text.h"
#include "stage/effects/fireworks_window.h"
#include "stage/qt_stage.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <set>

using stage_test::find;
using stage_test::gbk;
using stage_test::Recorded;
using stage_test::RunDirectory;
using stage_test::startedOperatorStage;

namespace {

// Compared whole with an entry of shownMessages(), the bar and the part before it included, so a
// change to either part of the message fails the tests.
const char* const kSaved = "信息：|设置完毕！抽奖过程中，请不要再修改奖项设置！";
const char* const kDuplicate = "错误|有重复的奖项名称！请重新设置！";
// A level's number is its index here plus one: 一等奖 has index 1 and belongs to level 2, so its
// panel boxes end in 2 and its picture is 2.jpg.
const std::array<const char*, 8> kLevelKeys = {"特等奖", "一等奖", "二等奖", "三等奖",
                                               "四等奖", "五等奖", "六等奖", "七等奖"};

// Encodes a small picture in memory and returns the bytes of the file. JPEG is lossy, so the tests
// ask whether a picture is there or compare file bytes, never a pixel's colour.
std::string jpeg(QColor colour) {
    QImage image(QSize(8, 8), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// Replaces the box's text as the operator does: select all, then type (one key event
// carrying the characters, as an input method delivers them) or delete.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    // A key event without text inserts nothing, so an empty value has to come from deleting the
    // selection.
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
        return;
    }
    // The event goes through the box's own key handling, so it counts as an edit by the user.
    // setText() would not send textEdited.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

// Builds the object names and keys that carry a number: "编辑框_奖项" with 3 gives 编辑框_奖项3. Both parts
// are read as UTF-8.
QString numbered(const char* name, int n, const char* suffix = "") {
    return QString::fromUtf8(name) + QString::number(n) + QString::fromUtf8(suffix);
}

// The keys of section zbt as they stand in the plain settings file, in file order. A key
// written for the first time is appended, so new keys stand in the order of their writes.
QStringList zbtKeys(const RunDirectory& run) {
    // A file that cannot be read counts as empty text and gives an empty list, so the caller's
    // comparison fails instead of this helper.
    const QString text =
        toolkit::fromGbk(platform::readFile(run.file("peizhi.a")).value_or(std::string()));
    QStringList keys;
    bool inZbt = false;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // Every section header sets the flag anew, so keys of the sections before and after [zbt]
        // are left out.
        if (line.startsWith(QLatin1Char('['))) {
            inZbt = line == QStringLiteral("[zbt]");
        } else if (inZbt && line.contains(QLatin1Char('='))) {
            // Only the part before the first equals sign is the key; the value may hold more of
            // them.
            keys << line.section(QLatin1Char('='), 0, 0);
        }
    }
    return keys;
}

// Every level named as its key, and a picture for level 2 (一等奖).
void prepareNamedLevelsWithPicture(RunDirectory& run) {
    run.prepare();
    for (const char* name : kLevelKeys) {
        run.setSetting("zbt", name, QString::fromUtf8(name));
    }
    platform::makeDirectory(run.file("奖品图片"));
    // The picture is found by level number, not by level name, which is why 2.jpg serves 一等奖.
    run.writeBytes("奖品图片/2.jpg", jpeg(Qt::red));
}

// Lists the entries from top to bottom, so a comparison with it checks their order as well as
// which levels are offered.
QStringList levelBoxItems(stage::StageWindow& stage) {
    QStringList items;
    for (int i = 0; i < stage.controls().levelBox->count(); ++i) {
        items << stage.controls().levelBox->itemText(i);
    }
    return items;
}

// The keys Save writes, in its order (the level names last).
QStringList saveOrder() {
    // The list comes to 42 keys: 1 + 8 quotas + 1 + 8 counts per draw + 3 + 8 columns + 5 + 8
    // names. A key added to Save must be added here at the same place.
    QStringList keys{QStringLiteral("自动停止")};
    const QStringList levels{"特等奖", "一等奖", "二等奖", "三等奖",
                             "四等奖", "五等奖", "六等奖", "七等奖"};
    for (const QString& level : levels) {
        keys << level + QStringLiteral("人数");
    }
    keys << QStringLiteral("滚动速度");
    for (const QString& level : levels) {
        keys << level + QStringLiteral("一次抽取人数");
    }
    keys << QStringLiteral("是否允许重复") << QStringLiteral("奖品图片宽")
         << QStringLiteral("奖品图片高");
    // The column counts are keyed by number, 列1 to 列8, while the other values of a level use the
    // level's name in their key.
    for (int n = 1; n <= 8; ++n) {
        keys << numbered("列", n);
    }
    keys << QStringLiteral("烟花时间") << QStringLiteral("已抽取") << QStringLiteral("已抽取多少人")
         << QStringLiteral("中奖提示") << QStringLiteral("抽奖等级提示");
    keys << levels;
    return keys;
}

} // namespace

// Each test builds its own run directory, starts a stage on it and works the panel through widgets
// found by object name. Results are checked in up to three places: the session, which typing
// changes; the settings file, which Save and some check boxes change; and the messages the prompt
// recorded. Settings a test needs at start-up must be written before the stage is started. The
// stage is declared after the run directory, so it is destroyed first.
class SettingsPanelTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every test and every data row, so no queued answer or recorded
    // message reaches the next one.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void everyEditBoxActsOnTheSessionAtOnce() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->settingsPanel().showPanel();
        core::DrawSession& s = stage->session();
        using Field = std::function<std::string&()>;
        // Each box is paired with a function that returns its session field by reference, so the
        // field is read after the typing and not when the table is built.
        std::vector<std::pair<QString, Field>> boxes;
        for (int n = 1; n <= 8; ++n) {
            // This is a reference to the element in the session, so the functions that capture it
            // stay valid after the loop body ends, as long as the elements stay in place.
            core::PrizeLevel& level = s.levels[n - 1];
            boxes.emplace_back(numbered("编辑框_奖项", n),
                               [&level]() -> std::string& { return level.name; });
            boxes.emplace_back(numbered("编辑框_奖项人数", n),
                               [&level]() -> std::string& { return level.quota; });
            boxes.emplace_back(numbered("编辑框_一次抽", n),
                               [&level]() -> std::string& { return level.perDraw; });
            boxes.emplace_back(numbered("编辑框_列数", n),
                               [&level]() -> std::string& { return level.columns; });
        }
        core::DrawOptions& o = s.options;
        const std::vector<std::pair<const char*, std::string*>> options = {
            {"编辑框_奖品图片宽", &o.pictureWidth},
            {"编辑框_奖品图片高", &o.pictureHeight},
            {"编辑框_滚动速度", &o.scrollSpeed},
            {"编辑框_烟花时间", &o.fireworksSeconds},
            {"编辑框_自动停止", &o.autoStopSeconds},
            {"编辑框_屏蔽左", &o.maskFrom},
            {"编辑框_屏蔽右", &o.maskTo},
            {"编辑框_屏蔽字符", &o.maskText},
            {"编辑框_中奖提示", &o.winnerPrefix},
            {"编辑框_抽奖等级提示", &o.levelPrompt},
            {"编辑框_已抽取", &o.drawnWord},
            {"编辑框_已抽取多少人", &o.countWord}};
        for (const auto& [name, field] : options) {
            // The pointer is copied through an init-capture because C++17 does not let a lambda
            // capture a structured binding by name.
            boxes.emplace_back(QString::fromUtf8(name),
                               [field = field]() -> std::string& { return *field; });
        }
        // Four boxes for each of eight levels and twelve options make 44. The count guards against
        // a row lost from the tables.
        QCOMPARE(boxes.size(), std::size_t(8 * 4 + 12));

        int n = 0;
        for (const auto& [name, field] : boxes) {
            auto* box = stage->findChild<QLineEdit*>(name);
            QVERIFY2(box != nullptr, qPrintable(name));
            // Every box gets its own value, from 值1 to 值44, so a box wired to another's field is
            // noticed. The space at the end shows that the text is kept untrimmed, and the words
            // that no number is demanded while typing.
            const QString typed = QStringLiteral("值%1 ").arg(++n);
            typeInto(box, typed);
            QCOMPARE(toolkit::fromGbk(field()), typed);
        }
        // Nothing is stored by typing.
        QCOMPARE(run.setting("zbt", "一等奖人数"), QString());
    }

    void saveWritesEveryKeyInItsOrder() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        stage->settingsPanel().showPanel();
        const QStringList before = zbtKeys(run);
        // None of the keys may be in the file yet. A key already there would not be appended, and
        // its place would say nothing about when Save wrote it.
        for (const QString& key : saveOrder()) {
            QVERIFY2(!before.contains(key), qPrintable(key));
        }

        // The answer must be queued before the click, because click() runs the whole save,
        // confirmation included, before it returns.
        prompt_.queueAnswer(core::Answer::Ok);
        find<QPushButton>(*stage, "按钮_保存")->click();

        QStringList added = zbtKeys(run);
        // Taking away the keys that were there before leaves only those Save appended, in the
        // order of their writes. The comparison then catches a missing, extra or misplaced key.
        for (const QString& key : before) {
            added.removeOne(key);
        }
        QCOMPARE(added, saveOrder());
        QCOMPARE(prompt_.shownMessages(), QStringList{QString::fromUtf8(kSaved)});
    }

    void saveStoresTheValuesAndKeepsTheLevelOnTheStage() {
        RunDirectory run;
        prepareNamedLevelsWithPicture(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        core::DrawSession& s = stage->session();
        stage->settingsPanel().showPanel();
        // A level is chosen and shows its picture.
        typeInto(find<QLineEdit>(*stage, "编辑框_奖项人数2"), QStringLiteral("3"));
        stage->draw().chooseLevel(QStringLiteral("一等奖"));
        const stage::StageControls& c = stage->controls();
        QVERIFY(c.picture->hasPicture());
        // Kept to show later that refilling the level box does not change the limit of the level
        // being drawn.
        const int limit = s.limitOrdinal;

        stage->settingsPanel().showPanel();
        typeInto(find<QLineEdit>(*stage, "编辑框_奖项3"), QString()); // level 3 unused
        // A quota that is no number is still stored as typed; Save does not check it.
        typeInto(find<QLineEdit>(*stage, "编辑框_奖项人数1"), QStringLiteral("abc"));
        // Full-width digits and a fraction in the width, and letters after the height, test how
        // the text is turned into a size. They should give 120 and 80, while the file keeps the
        // text itself.
        typeInto(find<QLineEdit>(*stage, "编辑框_奖品图片宽"), QStringLiteral("１２０.9"));
        typeInto(find<QLineEdit>(*stage, "编辑框_奖品图片高"), QStringLiteral("80px"));
        typeInto(find<QLineEdit>(*stage, "编辑框_滚动速度"), QStringLiteral("45"));
        // Spaces are stored as plus signs, the leading one too, so this value reads +已+抽取 in the
        // file.
        typeInto(find<QLineEdit>(*stage, "编辑框_已抽取"), QStringLiteral(" 已 抽取"));
        // An emptied option is stored as the word null, so the file tells it from a key without a
        // value.
        typeInto(find<QLineEdit>(*stage, "编辑框_中奖提示"), QString());
        typeInto(find<QLineEdit>(*stage, "编辑框_抽奖等级提示"), QStringLiteral("请选择："));
        find<QCheckBox>(*stage, "选择框_是否允许重复抽奖")->click();
        QCOMPARE(run.setting("zbt", "是否允许重复"), QString()); // stored by Save only

        prompt_.queueAnswer(core::Answer::Ok);
        find<QPushButton>(*stage, "按钮_保存")->click();

        QCOMPARE(run.setting("zbt", "特等奖人数"), QStringLiteral("abc"));
        QCOMPARE(run.setting("zbt", "一等奖人数"), QStringLiteral("3"));
        QCOMPARE(run.setting("zbt", "奖品图片宽"), QStringLiteral("１２０.9"));
        QCOMPARE(run.setting("zbt", "已抽取"), QStringLiteral("+已+抽取"));
        QCOMPARE(run.setting("zbt", "中奖提示"), QStringLiteral("null"));
        QCOMPARE(run.setting("zbt", "抽奖等级提示"), QStringLiteral("请选择："));
        QCOMPARE(run.setting("zbt", "是否允许重复"), QStringLiteral("真"));
        // An emptied level name reads back empty, not as null like 中奖提示 above. It was 二等奖 before
        // the save, so the key has really been changed.
        QCOMPARE(run.setting("zbt", "二等奖"), QString());
        QCOMPARE(run.setting("zbt", "三等奖"), QStringLiteral("三等奖"));
        QCOMPARE(c.levelLabel->text(), QStringLiteral("请选择："));
        // The level without a name is left out of the list and the other seven keep their order.
        QCOMPARE(levelBoxItems(*stage), (QStringList{"特等奖", "一等奖", "三等奖", "四等奖",
                                                     "五等奖", "六等奖", "七等奖"}));
        // Saved in the middle of the event: the level on the stage stays, with its picture.
        QCOMPARE(c.levelBox->currentText(), QStringLiteral("一等奖"));
        // The session holds the text in GBK, so the expected name is converted before comparing.
        QCOMPARE(s.levelBoxText, toolkit::toGbk(QStringLiteral("一等奖")));
        QCOMPARE(s.limitOrdinal, limit);
        QVERIFY(c.picture->hasPicture());
        QVERIFY(c.picture->isVisible());
        // １２０.9 loses its fraction and becomes 120; 80px is read up to the letters and becomes 80.
        QCOMPARE(c.picture->size(), QSize(120, 80));
        QCOMPARE(s.scrollPeriodMs, 45);
        QVERIFY(find<QWidget>(*stage, "外形框1")->isHidden());
        QVERIFY(!find<QPushButton>(*stage, "按钮_保存")->isEnabled());
        QVERIFY(platform::isHidden(run.file("peizhi.a")));
        // The refill is no level choice: nothing but the confirmation was shown.
        QCOMPARE(prompt_.shownMessages(), QStringList{QString::fromUtf8(kSaved)});
    }

    // A level the save takes off the list leaves the box empty and the picture gone.
    void aLevelNoLongerListedIsNoLongerShown() {
        RunDirectory run;
        prepareNamedLevelsWithPicture(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        stage->settingsPanel().showPanel();
        typeInto(find<QLineEdit>(*stage, "编辑框_奖项人数2"), QStringLiteral("3"));
        stage->draw().chooseLevel(QStringLiteral("一等奖"));
        const stage::StageControls& c = stage->controls();
        QVERIFY(c.picture->hasPicture());

        // Level 2 still exists after this, but under another name. The level on the stage is
        // matched by its name in the list, so 一等奖 counts as gone.
        typeInto(find<QLineEdit>(*stage, "编辑框_奖项2"), QStringLiteral("头奖"));
        prompt_.queueAnswer(core::Answer::Ok);
        find<QPushButton>(*stage, "按钮_保存")->click();

        QVERIFY(levelBoxItems(*stage).contains(QStringLiteral("头奖")));
        QCOMPARE(c.levelBox->currentText(), QString());
        QCOMPARE(stage->session().levelBoxText, std::string());
        QVERIFY(!c.picture->hasPicture());
        QVERIFY(c.picture->isHidden());
    }

    void aRepeatedNameStopsTheSave_data() {
        // The two columns are the names typed for levels 2 and 5, the pair that collides; the test
        // gives the other six levels names of their own.
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("fifth");
        QTest::newRow("same name") << "一等奖"
                                   << "一等奖";
        // Names that differ only in letter case count as repeated.
        QTest::newRow("letter case") << "VIP"
                                     << "vip";
    }
    void aRepeatedNameStopsTheSave() {
        QFETCH(QString, second);
        QFETCH(QString, fifth);
        RunDirectory run;
        run.prepare();
        // Old values are stored before the start so that a key the save rewrote can be told from
        // one it never reached.
        for (const char* key : kLevelKeys) {
            run.setSetting("zbt", key, QStringLiteral("旧") + QString::fromUtf8(key));
        }
        run.setSetting("zbt", "自动停止", QStringLiteral("旧"));
        run.setSetting("zbt", "抽奖等级提示", QStringLiteral("旧"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        stage->settingsPanel().showPanel();
        const QStringList names{"甲", second, "丙", "丁", fifth, "己", "庚", "辛"};
        for (int n = 1; n <= 8; ++n) {
            typeInto(stage->findChild<QLineEdit*>(numbered("编辑框_奖项", n)), names[n - 1]);
        }
        typeInto(find<QLineEdit>(*stage, "编辑框_自动停止"), QStringLiteral("9"));
        typeInto(find<QLineEdit>(*stage, "编辑框_抽奖等级提示"), QStringLiteral("选："));
        // The file is made visible first, so that the check at the end shows that the stopped save
        // did not hide it, as a completed one does.
        platform::setHidden(run.file("peizhi.a"), false);

        // The error box itself, with its icon.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The click below does not return while the modal box is open, so the timer is set
        // beforehand and fires inside the box's event loop. Accepting the box lets the click
        // return. If no message box appears, the icon stays NoIcon and the comparison fails.
        QTimer::singleShot(0, stage.get(), [&icon] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                icon = box->icon();
                box->accept();
            }
        });
        find<QPushButton>(*stage, "按钮_保存")->click();

        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(prompt_.shownMessages(), QStringList{QString::fromUtf8(kDuplicate)});
        // Steps before the names, and the names before the repeated one, are stored.
        QCOMPARE(run.setting("zbt", "自动停止"), QStringLiteral("9"));
        QCOMPARE(run.setting("zbt", "抽奖等级提示"), QStringLiteral("选："));
        QCOMPARE(run.setting("zbt", "特等奖"), QStringLiteral("甲"));
        QCOMPARE(run.setting("zbt", "一等奖"), second);
        QCOMPARE(run.setting("zbt", "二等奖"), QStringLiteral("丙"));
        QCOMPARE(run.setting("zbt", "三等奖"), QStringLiteral("丁"));
        // The fifth name repeats the second, so writing stops at 四等奖; that key and the three after
        // it keep their old values.
        for (const char* key : {"四等奖", "五等奖", "六等奖", "七等奖"}) {
            QCOMPARE(run.setting("zbt", key), QStringLiteral("旧") + QString::fromUtf8(key));
        }
        QCOMPARE(stage->controls().levelLabel->text(), QStringLiteral("选："));
        // The level box holds just the four names accepted before the stop, not the old list.
        QCOMPARE(levelBoxItems(*stage), (QStringList{"甲", second, "丙", "丁"}));
        // The panel stays open with Save enabled, so the operator can correct the name and save
        // again.
        QVERIFY(find<QWidget>(*stage, "外形框1")->isVisible());
        QVERIFY(find<QPushButton>(*stage, "按钮_保存")->isEnabled());
        QVERIFY(!platform::isHidden(run.file("peizhi.a")));
    }

    void theCheckBoxesActAndStoreAtOnce() {
        RunDirectory run;
        run.prepare();
        platform::makeDirectory(run.file("wav"));
        run.writeBytes("wav/start.jpg", jpeg(Qt::green));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        stage->settingsPanel().showPanel();
        const stage::StageControls& c = stage->controls();
        core::DrawOptions& o = stage->session().options;

        auto* hide = find<QCheckBox>(*stage, "选择框_不显示按钮");
        hide->click();
        QCOMPARE(run.setting("zbt", "不显示按钮"), QStringLiteral("真"));
        // The buttons are hidden by giving them no height, so the test looks at the height and not
        // at visibility.
        QCOMPARE(c.start->height(), 0);
        QCOMPARE(c.stop->height(), 0);
        QVERIFY(o.hideButtons);
        hide->click();
        QCOMPARE(run.setting("zbt", "不显示按钮"), QStringLiteral("假"));
        QCOMPARE(c.start->height(), 70);
        QCOMPARE(c.stop->height(), 70);

        // Only the English start picture exists: the faces follow the box.
        auto* english = find<QCheckBox>(*stage, "选择框_英文按钮");
        english->click();
        QCOMPARE(run.setting("zbt", "是否英文按钮"), QStringLiteral("真"));
        QVERIFY(c.start->hasPicture());
        QVERIFY(!c.stop->hasPicture());
        english->click();
        QCOMPARE(run.setting("zbt", "是否英文按钮"), QStringLiteral("假"));
        QVERIFY(!c.start->hasPicture());

        typeInto(find<QLineEdit>(*stage, "编辑框_屏蔽左"), QStringLiteral("1"));
        typeInto(find<QLineEdit>(*stage, "编辑框_屏蔽右"), QStringLiteral("3"));
        typeInto(find<QLineEdit>(*stage, "编辑框_屏蔽字符"), QStringLiteral("××"));
        // One click stores four keys: the switch and the three mask values. The values are typed
        // first because the click stores what the boxes hold at that moment.
        find<QCheckBox>(*stage, "选择框_屏蔽")->click();
        QCOMPARE(run.setting("zbt", "屏蔽启用"), QStringLiteral("真"));
        QCOMPARE(run.setting("zbt", "屏蔽左"), QStringLiteral("1"));
        QCOMPARE(run.setting("zbt", "屏蔽右"), QStringLiteral("3"));
        QCOMPARE(run.setting("zbt", "屏蔽字符"), QStringLiteral("××"));
        QVERIFY(o.maskEnabled);

        // The fireworks are opened first, and checked to be open, so that the closed window after
        // the click is the work of the check box.
        stage->draw().stageView().openFireworks();
        QVERIFY(stage_test::fireworksWindow(*stage).isOpen());
        auto* effects = find<QCheckBox>(*stage, "选择框_禁用特效");
        effects->click();
        QVERIFY(!stage_test::fireworksWindow(*stage).isOpen());
        QCOMPARE(run.setting("zbt", "禁用特效"), QStringLiteral("真"));
        QVERIFY(o.effectsDisabled);
        effects->click();
        QCOMPARE(run.setting("zbt", "禁用特效"), QStringLiteral("假"));
    }

    void openingThePanelFillsTheCheckBoxesWithoutWriting() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->settingsPanel().showPanel();
        QVERIFY(find<QCheckBox>(*stage, "选择框_屏蔽")->isChecked());
        // A click on this box also stores 屏蔽左, so finding it empty shows that setting the check
        // mark from the file did not run the click's action.
        QCOMPARE(run.setting("zbt", "屏蔽左"), QString());
    }

    void prizePicturesAreCopiedAndCleared() {
        RunDirectory run;
        run.prepare();
        const std::string source = run.file("chosen.jpg");
        platform::writeFile(source, jpeg(Qt::blue));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->settingsPanel().showPanel();
        QVERIFY(QDir(QString::fromStdString(run.file("奖品图片"))).exists());
        auto* choose = find<QPushButton>(*stage, "按钮_奖项3浏览");

        // No file stands for a dialog the operator cancelled; nothing may be copied then.
        prompt_.queueFile(std::nullopt);
        choose->click();
        QVERIFY(!platform::fileExists(run.file("奖品图片/3.jpg")));

        prompt_.queueFile(QString::fromStdString(source));
        choose->click();
        // The chosen file is copied byte for byte and takes the level's number as its name, so
        // chosen.jpg becomes 3.jpg.
        QCOMPARE(platform::readFile(run.file("奖品图片/3.jpg")), platform::readFile(source));
        // The caption is checked after an indicator tick, which the test calls itself instead of
        // waiting for a timer.
        stage->indicatorTick();
        QCOMPARE(choose->text(), QStringLiteral("《有"));

        find<QPushButton>(*stage, "按钮_奖项3浏览1")->click();
        QVERIFY(!platform::fileExists(run.file("奖品图片/3.jpg")));
        stage->indicatorTick();
        QCOMPARE(choose->text(), QStringLiteral("《无"));
        // Clearing a picture that is not there is no error.
        find<QPushButton>(*stage, "按钮_奖项3浏览1")->click();
        QVERIFY(prompt_.shownMessages().isEmpty());
    }

    // Every caption the picture buttons take lies inside the button's frame.
    void thePictureButtonsCaptionsFit() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->settingsPanel().showPanel();
        for (int n = 1; n <= 8; ++n) {
            // Both captions of the choose button are measured, whichever it shows now, since it
            // switches between them as pictures come and go.
            for (const auto& [suffix, captions] :
                 {std::pair{"浏览", QStringList{QStringLiteral("《有"), QStringLiteral("《无")}},
                  std::pair{"浏览1", QStringList{QStringLiteral("清除图片")}}}) {
                auto* button = find<QPushButton>(
                    *stage, (QStringLiteral("按钮_奖项%1").arg(n) + QString::fromUtf8(suffix))
                                .toUtf8()
                                .constData());
                QStyleOptionButton option;
                option.initFrom(button);
                // The style gives the area left for the caption within the frame. The button's
                // full width would let text run over the border.
                const QRect inside =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                for (const QString& caption : captions) {
                    QVERIFY2(button->fontMetrics().horizontalAdvance(caption) <= inside.width(),
                             qPrintable(button->objectName() + QLatin1Char(' ') + caption));
                }
            }
        }
    }

    void theCloseMarkHidesThePanelAndKeepsTheValues() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(!stage->settingsPanel().shown());
        stage->settingsPanel().showPanel();
        auto* frame = find<QWidget>(*stage, "外形框1");
        QVERIFY(frame->isVisible());
        QVERIFY(find<QPushButton>(*stage, "按钮_保存")->isEnabled());
        typeInto(find<QLineEdit>(*stage, "编辑框_奖项人数2"), QStringLiteral("7"));

        auto* mark = find<QLabel>(*stage, "标签8");
        QCOMPARE(mark->text(), QStringLiteral("メ"));
        // Only the left button closes the panel, and it does so on the press, without waiting for
        // the release.
        QTest::mousePress(mark, Qt::RightButton);
        QVERIFY(frame->isVisible());
        QTest::mousePress(mark, Qt::LeftButton);
        QVERIFY(frame->isHidden());
        QVERIFY(!find<QPushButton>(*stage, "按钮_保存")->isEnabled());
        // Closing with the mark does not undo the typing: the session keeps 7 for level 2, while
        // the file still has no quota for it.
        QCOMPARE(stage->session().levels[1].quota, std::string("7"));
        QCOMPARE(run.setting("zbt", "一等奖人数"), QString());
    }

    void thePanelIsDraggedByItsHeader_data() {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QPoint>("press"); // in the handle
        QTest::addColumn<bool>("moves");
        QTest::newRow("title") << "透明标签2" << QPoint(40, 12) << true;
        QTest::newRow("icon") << "图片框1" << QPoint(8, 8) << true;
        // The frame itself can be dragged when pressed near its top, here at 10 pixels down; the
        // controls in the group below must not move it.
        QTest::newRow("header strip") << "外形框1" << QPoint(200, 10) << true;
        QTest::newRow("label in the group") << "标签10" << QPoint(20, 8) << false;
        QTest::newRow("group box") << "分组框1" << QPoint(300, 450) << false;
    }
    void thePanelIsDraggedByItsHeader() {
        QFETCH(QString, handle);
        QFETCH(QPoint, press);
        QFETCH(bool, moves);
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        stage->settingsPanel().showPanel();
        auto* frame = find<QWidget>(*stage, "外形框1");
        auto* widget = stage->findChild<QWidget*>(handle);
        QVERIFY(widget != nullptr);
        const QPoint start = frame->pos();
        const auto settingsBefore = platform::readFile(run.file("peizhi.a"));
        // Taken before any event is sent, because mapToGlobal() would give another point once the
        // frame has moved.
        const QPoint global = widget->mapToGlobal(press);
        const QPoint delta(130, 45);

        // All three events keep the same local position and only the global one changes, so the
        // drag has to be worked out from global positions.
        QMouseEvent down(QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        // The move covers only half the way. The full distance of 130 by 45 comes with the
        // release, so the frame must follow that event too in order to end at start + delta.
        QMouseEvent move(QEvent::MouseMove, press, global + delta / 2, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, press, global + delta, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &up);

        QCOMPARE(frame->pos(), moves ? start + delta : start);
        // The place is not stored.
        QCOMPARE(platform::readFile(run.file("peizhi.a")), settingsBefore);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(SettingsPanelTest)
#include "settings_panel_test.moc"
