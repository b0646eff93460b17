// The screen toolkit: labels, picture buttons and boxes, the Ctrl-drag and the prompt.
#include "tests/support/scripted_prompt.h"
#include "toolkit/caption_fit.h"
#include "toolkit/ctrl_drag.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/qt_prompt.h"
#include "toolkit/qt_translations.h"
#include "toolkit/transparent_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using core::Answer;
using core::Buttons;
using core::Icon;

namespace {

// Encodes a plain picture in memory, so the tests need no image files. JPEG is lossy, which is why
// colours that went through it are compared with some room.
QByteArray jpegBytes(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Delivers the event at once: sendEvent returns after the widget and its event filters have
// handled it, so results can be checked on the next line. The buttons argument is the state after
// the event, hence Left for a press or move and none for a release.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::KeyboardModifiers modifiers,
               Qt::MouseButtons buttons) {
    // Worked out anew for each event, so the global position follows the widget if an earlier
    // event has moved it.
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A press at `from`, a move and a release `by` further, all with the same modifiers.
void drag(QWidget* widget, QPoint from, QPoint by, Qt::KeyboardModifiers modifiers) {
    sendMouse(widget, QEvent::MouseButtonPress, from, modifiers, Qt::LeftButton);
    // The move goes only half way and the release the rest. From (5, 5) by (30, 20) the move is at
    // (20, 15) and the release at (35, 25), so the end position has to come from the release.
    sendMouse(widget, QEvent::MouseMove, from + by / 2, modifiers, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, from + by, modifiers, Qt::NoButton);
}

// Answers the next modal box from inside its own event loop.
template <typename Handler> void whenModal(Handler handler) {
    // The timer cannot fire until an event loop runs, and the next one to run is that of the modal
    // box. Call this before the prompt, therefore, and let the handler close the box: the prompt
    // does not return until it is closed.
    QTimer::singleShot(0, [handler] {
        QWidget* modal = QApplication::activeModalWidget();
        // Inside a lambda QVERIFY returns from the lambda alone; here it keeps a null widget from
        // the handler.
        QVERIFY(modal != nullptr);
        handler(modal);
    });
}

} // namespace

// Draws real widgets or sends them events and reads back the result, from pixels where the drawing
// matters. The prompt is tested in two ways: through prompt_, where queued answers replace the
// dialogs, and through a plain QtPrompt, whose real boxes are worked by whenModal.
class ToolkitTest : public QObject {
    Q_OBJECT
  private slots:
    // Gives each test and data row empty queues and an empty message list.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void labelBreaksLinesAtCrLf() {
        toolkit::TransparentLabel label;
        label.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 20));
        label.resize(300, 200);
        label.setText(QStringLiteral("中\r\n国\r\n田"));
        // The text is handed back with its CR LF pairs intact; breaking it into lines is a matter
        // of drawing only.
        QCOMPARE(label.text(), QStringLiteral("中\r\n国\r\n田"));
        // Three lines: ink in three separate bands from the top.
        QImage image(label.size(), QImage::Format_ARGB32);
        // The image starts fully transparent, so a pixel with any alpha was painted by the label.
        image.fill(Qt::transparent);
        label.render(&image);
        int bands = 0;
        bool inInk = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            // Leaves the row at its first painted pixel, since one is enough to call it inked.
            for (int x = 0; x < image.width() && !ink; ++x) {
                ink = qAlpha(image.pixel(x, y)) > 0;
            }
            // Counts a band at the first inked row after a blank one: blank, ink, ink, blank, ink
            // gives 2. The three characters have strokes running from top to bottom, so one glyph
            // does not split into two bands.
            bands += ink && !inInk;
            inInk = ink;
        }
        QCOMPARE(bands, 3);
    }

    void labelIsSeeThroughWhereThereIsNoText() {
        QWidget parent;
        parent.resize(200, 100);
        // The parent has to paint its own blue, or there would be no known colour to see through
        // the label.
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0, 0, 255));
        parent.setPalette(palette);
        auto* label = new toolkit::TransparentLabel(&parent);
        label->setGeometry(0, 0, 200, 100);
        label->setTextColour(QColor(255, 0, 0));
        label->setText(QStringLiteral("中"));
        const QImage shot = parent.grab().toImage();
        // A point near the far corner of the 200 by 100 label, well away from its single
        // character.
        QCOMPARE(shot.pixelColor(190, 90), QColor(0, 0, 255));
    }

    // The label shapes its text once and draws it twice; the picture is the one that two plain
    // drawText calls give, shadow first, in every alignment, with tabs, trailing spaces and a
    // line wider than the label.
    void shadowedLabelDrawsAsDrawTextDoes_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("text");
        const QString lines = QStringLiteral(
            "市场部 欧阳晓明 00001    研发中心 王志远 00002\r\n财务部 李婷 00003    人力资源部 "
            "张建国 00004");
        const QString wide = QStringLiteral("客户服务部 司马雨涵 01999 生产部 赵子轩 01998 很长");
        // The hard cases in one text: a tab, spaces at both ends of a line, and an empty line
        // between two full ones.
        const QString odd = QStringLiteral("1380013800\t0  \r\n  ABC 中 \r\n\r\n末行");
        // Three alignments by three texts make nine rows. The alignment travels as int and is
        // turned back into flags in the test.
        for (const auto& [name, alignment] :
             {std::pair{"left", Qt::AlignLeft}, std::pair{"centre", Qt::AlignHCenter},
              std::pair{"right", Qt::AlignRight}}) {
            QTest::addRow("%s lines", name) << int(alignment) << lines;
            QTest::addRow("%s wide", name) << int(alignment) << wide;
            QTest::addRow("%s tabs and spaces", name) << int(alignment) << odd;
        }
    }
    void shadowedLabelDrawsAsDrawTextDoes() {
        QFETCH(int, alignment);
        QFETCH(QString, text);
        const QSize size(520, 260);
        const QColor background(20, 40, 120);
        QWidget parent;
        parent.resize(size);
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, background);
        parent.setPalette(palette);
        QFont font(QStringLiteral("Noto Sans CJK SC"), 22);
        font.setBold(true);
        auto* label = new toolkit::TransparentLabel(&parent);
        label->setGeometry(QRect(QPoint(0, 0), size));
        label->setFont(font);
        label->setTextColour(QColor(255, 215, 0));
        label->setShadowed(true);
        label->setAlignment(Qt::Alignment(alignment));
        label->setText(text);
        // Both pictures are brought to RGB32, so that whole pixel values can be compared without a
        // difference in format or alpha.
        const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);

        QString shown = text;
        // The label is given CR LF, but drawText gets bare line feeds, so that no carriage return
        // is left over to be measured or drawn.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // No word wrap among the flags: a line wider than the label runs past its edge instead of
        // starting a new line.
        const int flags = alignment | Qt::AlignTop | Qt::TextExpandTabs;
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(background);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the pixels are read.
            QPainter painter(&expected);
            painter.setFont(font);
            // The shadow's offset grows with the font: height divided by 28 in whole numbers, but
            // at least 1. A height of 60 gives 2, and one of 20 gives 0, raised to 1. The label
            // must follow the same rule, or the pixels will differ.
            const int offset = std::max(1, QFontMetrics(font).height() / 28);
            // Partly transparent black, so the blending with the background is compared as well.
            painter.setPen(QColor(0, 0, 0, 150));
            painter.drawText(QRect(QPoint(offset, offset), size), flags, shown);
            painter.setPen(QColor(255, 215, 0));
            painter.drawText(QRect(QPoint(0, 0), size), flags, shown);
        }
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(background);
        // Guards against an empty success: if the text drew nothing, two plain backgrounds would
        // match.
        QVERIFY(expected != blank);
        // The rectangle is that of the text itself, measured from the origin, without the shadow's
        // offset.
        QCOMPARE(label->textRect(),
                 QFontMetrics(font).boundingRect(QRect(QPoint(0, 0), size), flags, shown));
        int differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Differences are added up and checked once, so a failure reports how many pixels
                // are off and not merely the first.
                differing += shot.pixel(x, y) != expected.pixel(x, y);
            }
        }
        QCOMPARE(differing, 0);
    }

    void labelAlignments_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("inkLeft");
        QTest::addColumn<bool>("inkRight");
        QTest::newRow("left") << int(Qt::AlignLeft) << true << false;
        QTest::newRow("right") << int(Qt::AlignRight) << false << true;
        // Centred text must leave both outer strips blank.
        QTest::newRow("centre") << int(Qt::AlignHCenter) << false << false;
    }
    void labelAlignments() {
        QFETCH(int, alignment);
        QFETCH(bool, inkLeft);
        QFETCH(bool, inkRight);
        toolkit::TransparentLabel label;
        label.setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 12));
        label.resize(400, 40);
        label.setTextColour(Qt::black);
        label.setAlignment(Qt::Alignment(alignment));
        label.setText(QStringLiteral("奖"));
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        label.render(&image);
        // Tells whether any pixel is painted in the columns from `from` up to but not including
        // `to`, over the full height.
        const auto inkIn = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (qAlpha(image.pixel(x, y)) > 0) {
                        return true;
                    }
                }
            }
            return false;
        };
        // The strips are the first and last 40 of 400 columns. One character of 12 points is far
        // narrower than the blank middle, so it cannot touch both.
        QCOMPARE(inkIn(0, 40), inkLeft);
        QCOMPARE(inkIn(360, 400), inkRight);
        // Without this check the centre row would also pass if nothing were drawn.
        QVERIFY(inkIn(0, 400));
    }

    void roundedRegionCutsTheCorners() {
        // The region covers x from 0 to 199 and y from 0 to 70. The points (0, 0), (1, 1) and
        // (198, 69) fall in cut corners, while (11, 0), half of 22 along the top edge, is already
        // inside, as are the middle of the left edge and the centre.
        const QRegion region = toolkit::roundedRegion(200, 71, 22);
        QCOMPARE(region.boundingRect(), QRect(0, 0, 200, 71));
        QVERIFY(!region.contains(QPoint(0, 0)));
        QVERIFY(!region.contains(QPoint(198, 69)));
        QVERIFY(!region.contains(QPoint(1, 1)));
        QVERIFY(region.contains(QPoint(11, 0)));
        QVERIFY(region.contains(QPoint(0, 35)));
        QVERIFY(region.contains(QPoint(100, 35)));
    }

    void pictureButtonRoundsItsOwnSize() {
        toolkit::PictureButton button;
        button.resize(199, 70);
        button.roundCorners();
        // The mask is one pixel larger each way than the button: 199 by 70 gives 200 by 71, the
        // same size as in the region test above.
        QCOMPARE(button.mask().boundingRect(), QRect(0, 0, 200, 71));
    }

    void pictureButtonSaysWhetherBytesGaveAPicture() {
        toolkit::PictureButton button;
        QVERIFY(button.setPictureData(jpegBytes({199, 70}, Qt::red)));
        QVERIFY(button.hasPicture());
        // Bytes that are no picture also drop the one loaded before, so hasPicture speaks for the
        // latest call and not for an earlier success.
        QVERIFY(!button.setPictureData(QByteArrayLiteral("not a picture")));
        QVERIFY(!button.hasPicture());
        // Empty data counts as a failure like any other.
        QVERIFY(!button.setPictureData({}));
    }

    void pictureButtonStillClicks() {
        toolkit::PictureButton button;
        button.resize(199, 70);
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        // Clicks the middle, with an ordinary left button and no modifier, and expects exactly one
        // clicked signal.
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(100, 35));
        QCOMPARE(clicks.count(), 1);
    }

    void pictureBoxLoadsOrClears() {
        toolkit::PictureBox box;
        box.resize(100, 80);
        QVERIFY(box.loadFromData(jpegBytes({50, 40}, Qt::green)));
        QVERIFY(box.hasPicture());
        // The picture is only 50 by 40, so the point (95, 75) can be green only after scaling. The
        // limit of 200 in place of 255 allows for what JPEG loses.
        const QImage shot = box.grab().toImage();
        QVERIFY(shot.pixelColor(95, 75).green() > 200); // stretched to the box
        // A failed load has to clear the box, not keep showing the previous picture.
        QVERIFY(!box.loadFromData(QByteArray(100, 'x')));
        QVERIFY(!box.hasPicture());
    }

    void ctrlAloneIsTheOnlyDragKeyState_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("drags");
        QTest::newRow("none") << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << true;
        QTest::newRow("ctrl+shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("ctrl+alt") << int(Qt::ControlModifier | Qt::AltModifier) << false;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << false;
        // The keypad flag is passed over when the modifiers are judged, whereas Shift or Alt
        // beside Ctrl rules a drag out.
        QTest::newRow("ctrl+keypad") << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
    }
    void ctrlAloneIsTheOnlyDragKeyState() {
        QFETCH(int, modifiers);
        QFETCH(bool, drags);
        QWidget parent;
        parent.resize(400, 300);
        // The widget that takes the mouse and the one that moves are separate here, so the test
        // can tell which of them changed place.
        auto* handle = new QWidget(&parent);
        handle->setGeometry(10, 10, 50, 50);
        auto* moved = new QWidget(&parent);
        moved->setGeometry(100, 100, 50, 50);
        int presses = 0;
        QList<bool> finished;
        // Both callbacks run with or without a drag: the first at the press, the second at the
        // release, with true only if it was a drag.
        toolkit::CtrlDrag::attach(handle, moved,
                                  {[&] { ++presses; }, [&](bool dragged) { finished << dragged; }});
        drag(handle, {5, 5}, {30, 20}, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(presses, 1);
        QCOMPARE(finished, QList<bool>{drags});
        // With Ctrl the widget ends at (100, 100) plus (30, 20), which is (130, 120); otherwise it
        // has not moved.
        QCOMPARE(moved->pos(), drags ? QPoint(130, 120) : QPoint(100, 100));
        QCOMPARE(handle->pos(), QPoint(10, 10));
    }

    // The widget tests' prompt, used as the windows use the program's: through QtPrompt.
    void queuedAnswersAreTakenInOrderAndMessagesRecorded() {
        // Calling through the base class shows that the overrides are reached virtually, while the
        // queues are filled through the derived object.
        toolkit::QtPrompt& prompt = prompt_;
        prompt_.queueAnswer(Answer::No);
        prompt_.queueAnswer(Answer::Yes);
        QCOMPARE(prompt.ask(toolkit::toGbk(QStringLiteral("问一")),
                            toolkit::toGbk(QStringLiteral("提示")), Buttons::YesNo, Icon::Question),
                 Answer::No);
        // An empty title is recorded as the default caption, so the list shows what a user would
        // have read.
        QCOMPARE(prompt.ask(toolkit::toGbk(QStringLiteral("问二")), {}, Buttons::YesNo, Icon::None),
                 Answer::Yes);
        QCOMPARE(prompt_.shownMessages(),
                 (QStringList{QStringLiteral("提示|问一"), QStringLiteral("信息：|问二")}));

        prompt_.queueText(QStringLiteral("年会"));
        // A text first and then a cancel: the two calls below must get them in that order.
        prompt_.queueText(std::nullopt);
        // The arguments play no part here, because a queued answer is returned before any of them
        // is used.
        QCOMPARE(prompt.askText("a", "b", "c"),
                 std::optional(toolkit::toGbk(QStringLiteral("年会"))));
        QCOMPARE(prompt.askText("a", "b", "c"), std::nullopt);
        prompt_.queueFile(QStringLiteral("/tmp/x.jpg"));
        QCOMPARE(prompt.openFile(QStringLiteral("图形文件(*.jpg)|*.jpg")),
                 std::optional(QStringLiteral("/tmp/x.jpg")));
        prompt_.queueColour(QColor(1, 2, 3));
        QCOMPARE(prompt.chooseColour(Qt::white), std::optional(QColor(1, 2, 3)));
    }

    // The real boxes: title, text, buttons and icon as asked; Escape where Cancel exists.
    void messageBoxShowsWhatItIsAsked_data() {
        // The enums travel as int and are cast back in the test, so the columns need no types of
        // their own.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<int>("escapeAnswer");
        // With Ok as the only button, QMessageBox takes it for Escape as well, so the answer is
        // Ok.
        QTest::newRow("ok, default title")
            << int(Buttons::Ok) << int(Icon::None) << QString() << int(QMessageBox::Ok)
            << int(QMessageBox::NoIcon) << QStringLiteral("信息：") << int(Answer::Ok);
        QTest::newRow("ok/cancel")
            << int(Buttons::OkCancel) << int(Icon::Question) << QStringLiteral("确认")
            << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Question)
            << QStringLiteral("确认") << int(Answer::Cancel);
        // Where Cancel exists, Escape must give Cancel and not No.
        QTest::newRow("yes/no/cancel")
            << int(Buttons::YesNoCancel) << int(Icon::Question) << QStringLiteral("退出")
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            << int(QMessageBox::Question) << QStringLiteral("退出") << int(Answer::Cancel);
        QTest::newRow("error") << int(Buttons::Ok) << int(Icon::Error) << QStringLiteral("错误")
                               << int(QMessageBox::Ok) << int(QMessageBox::Critical)
                               << QStringLiteral("错误") << int(Answer::Ok);
    }
    void messageBoxShowsWhatItIsAsked() {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, expectedButtons);
        QFETCH(int, expectedIcon);
        QFETCH(QString, expectedTitle);
        QFETCH(int, escapeAnswer);
        toolkit::QtPrompt prompt(nullptr);
        // Captures by value, since the handler is copied into a timer and runs later, inside ask.
        whenModal([=](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), expectedTitle);
            // The CR LF pairs of the question below arrive as plain line feeds, and the empty line
            // between the two is kept.
            QCOMPARE(box->text(), QStringLiteral("第一行\n\n第二行"));
            QCOMPARE(int(box->standardButtons()), expectedButtons);
            QCOMPARE(int(box->icon()), expectedIcon);
            // This key press does two jobs: it closes the box, which lets ask return, and it
            // decides the answer checked at the end.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const Answer answer = prompt.ask(toolkit::toGbk(QStringLiteral("第一行\r\n\r\n第二行")),
                                         toolkit::toGbk(title), Buttons(buttons), Icon(icon));
        QCOMPARE(int(answer), escapeAnswer);
    }

    void yesIsTheDefaultOfAQuestion() {
        toolkit::QtPrompt prompt(nullptr);
        // Return is sent without choosing a button first, so whatever is the default decides.
        whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        QCOMPARE(prompt.ask("q", "t", Buttons::YesNo, Icon::Question), Answer::Yes);
        // A second round through No proves that the answer follows the button and is not a
        // constant Yes.
        whenModal([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(prompt.ask("q", "t", Buttons::YesNo, Icon::Question), Answer::No);
    }

    // A caption in a font too large for its button (a screen of many dots per inch) gets a
    // font in which it fits; one that fits keeps its font.
    void captionsAreFittedIntoTheirButtons_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("smaller");
        // The captions hold two full-width glyphs, each as wide as the pixel size. At 20 they need
        // 40 pixels, the whole button with nothing left for its frame, so the font must shrink. At
        // 12 they need 24 and fit; at 30 they need 60 of 200 and fit too.
        QTest::newRow("a 40 pixel button, 20 pixel glyphs") << 40 << 20 << true;
        QTest::newRow("a 40 pixel button, 12 pixel glyphs") << 40 << 12 << false;
        QTest::newRow("a 200 pixel button") << 200 << 30 << false;
    }
    void captionsAreFittedIntoTheirButtons() {
        QFETCH(int, width);
        QFETCH(int, pixels);
        QFETCH(bool, smaller);
        QWidget parent;
        QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
        font.setPixelSize(pixels);
        // Set on the parent and inherited by the button, so the fitting starts from a font the
        // button was never given directly.
        parent.setFont(font);
        QPushButton button(QStringLiteral("《"), &parent);
        button.setGeometry(0, 0, width, 20);
        const QStringList captions{QStringLiteral("《有"), QStringLiteral("《无")};
        // The button shows a single glyph now, but the font is fitted for both captions it is
        // handed, so either can be shown without being cut.
        toolkit::fitCaptions(button, captions);
        // QFontInfo gives the size really in use. The comparison itself is the value tested: true
        // only in the row where the font has to shrink.
        QCOMPARE(QFontInfo(button.font()).pixelSize() < pixels, smaller);
        QStyleOptionButton option;
        option.initFrom(&button);
        // Asks the style for the width inside the frame and margins. That, and not the button's
        // full width, is the room a caption has.
        const int inside =
            button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
        // Holds in all rows: a font that was kept must fit just as a reduced one does.
        for (const QString& caption : captions) {
            QVERIFY(button.fontMetrics().horizontalAdvance(caption) <= inside);
        }
    }

    // A question about a change a slip must not make: Return and Escape both answer No.
    void noIsTheDefaultOfACarefulQuestion() {
        toolkit::QtPrompt prompt(nullptr);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // The key is captured by value because the handler runs later, from the timer.
            whenModal([key](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box != nullptr);
                QCOMPARE(int(box->standardButtons()), int(QMessageBox::Yes | QMessageBox::No));
                // The cast brings both sides to one pointer type, which QCOMPARE needs:
                // defaultButton returns a QPushButton, button a QAbstractButton.
                QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()),
                         box->button(QMessageBox::No));
                QTest::keyClick(modal, key);
            });
            QCOMPARE(prompt.ask("q", "t", Buttons::YesNoDefaultNo, Icon::Question), Answer::No);
        }
        // Yes can still be given, but only by a deliberate click on it.
        whenModal([](QWidget* modal) {
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(prompt.ask("q", "t", Buttons::YesNoDefaultNo, Icon::Question), Answer::Yes);
    }

    // The input box of a choice: the list offered, nothing chosen at first, any text typed.
    void inputBoxOffersChoicesAndTakesTypedText() {
        toolkit::QtPrompt prompt(nullptr);
        const std::vector<std::string> winners = {toolkit::toGbk(QStringLiteral("张三")),
                                                  toolkit::toGbk(QStringLiteral("李四"))};
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("放弃"));
            QCOMPARE(dialog->labelText(), QStringLiteral("谁？\n\n请选"));
            auto* box = dialog->findChild<QComboBox*>();
            QVERIFY(box != nullptr && box->isVisible());
            QVERIFY(box->isEditable());
            QCOMPARE(box->count(), 2);
            QCOMPARE(box->itemText(0), QStringLiteral("张三"));
            QCOMPARE(box->itemText(1), QStringLiteral("李四"));
            // No entry is chosen beforehand, so the first of the list cannot pass for the user's
            // choice.
            QCOMPARE(box->currentText(), QString());
            // Takes the second entry, so that a result fixed on the first would fail; what comes
            // back must be the GBK bytes of winners[1].
            box->setCurrentIndex(1);
            dialog->accept();
        });
        const std::string question = toolkit::toGbk(QStringLiteral("谁？\r\n\r\n请选"));
        const std::string title = toolkit::toGbk(QStringLiteral("放弃"));
        QCOMPARE(prompt.askTextOffering(question, title, winners), std::optional(winners[1]));

        whenModal([](QWidget* modal) {
            auto* box = modal->findChild<QComboBox*>();
            QVERIFY(box != nullptr);
            // A text that is not in the list has to be accepted as typed. It is plain ASCII, which
            // reads the same in GBK, so it is compared below without conversion.
            QTest::keyClicks(box, QStringLiteral("A1002x"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(prompt.askTextOffering(question, title, winners),
                 std::optional(std::string("A1002x")));

        // Nobody to offer: a plain line edit.
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            // Two outcomes are accepted, no combo box at all or a hidden one; what counts is that
            // the user sees none.
            QVERIFY(dialog->findChild<QComboBox*>() == nullptr ||
                    !dialog->findChild<QComboBox*>()->isVisible());
            dialog->setTextValue(QStringLiteral("甲"));
            dialog->accept();
        });
        QCOMPARE(prompt.askTextOffering(question, title, {}),
                 std::optional(toolkit::toGbk(QStringLiteral("甲"))));
        // Rejecting gives nullopt, which keeps a cancelled question apart from an empty answer.
        whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        QCOMPARE(prompt.askTextOffering(question, title, winners), std::nullopt);
    }

    // Qt's own words in Chinese, the file dialog's type column included (Qt 6 asks for its
    // words under a context the catalogue does not use).
    void qtsOwnWordsAreChinese() {
        // Acts on the application object, and nothing in this class undoes it. Qt Test runs the
        // functions in the order they are declared, so the dialogs of the later tests open with it
        // in place.
        QVERIFY(toolkit::installQtTranslations(*QCoreApplication::instance()));
        QTemporaryDir dir;
        // A real file is made so that the provider judges an existing one and not a bare name.
        QFile file(dir.filePath(QStringLiteral("名单.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QFileIconProvider provider;
        QCOMPARE(provider.type(QFileInfo(dir.path())), QStringLiteral("文件夹"));
        // The default locale has to change as well as the translators: QMimeType picks the
        // language of its comment by it, as the next check shows.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
                 QStringLiteral("纯文本文档"));
        // Only the absence of the English word is asked for, so the exact wording stays open; the
        // text found is printed on failure.
        QVERIFY2(!provider.type(QFileInfo(file.fileName())).contains(QStringLiteral("File")),
                 qPrintable(provider.type(QFileInfo(file.fileName()))));
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        // Only the beginning is compared, because a shortcut letter may follow the word.
        QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    }

    // The file dialog takes two thirds of its screen, and its name column the rest of the
    // width the other columns leave.
    void fileDialogsAreSizedForTheScreen() {
        toolkit::QtPrompt prompt(nullptr);
        QTemporaryDir dir;
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            // The available area leaves out what the desktop keeps for itself, such as a task bar.
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // One pixel is allowed for rounding. On an area of 800 by 600, two thirds are 533 by
            // 400, so 532 by 399 still passes.
            QVERIFY2(
                dialog->width() >= screen.width() * 2 / 3 - 1 &&
                    dialog->height() >= screen.height() * 2 / 3 - 1,
                qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
            // It is enough if the dialog lies on the screen either with its window frame, less one
            // pixel, or without it.
            QVERIFY(screen.contains(dialog->frameGeometry().adjusted(0, 0, -1, -1)) ||
                    screen.contains(dialog->geometry()));
            // This is the object name that Qt's own file dialog gives its detail view, so the
            // check needs that dialog and not the platform's. Column 0 holds the names.
            auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(details != nullptr);
            QCOMPARE(details->header()->sectionResizeMode(0), QHeaderView::Stretch);
            dialog->reject();
        });
        // The handler rejects the dialog, so saveFile returns nullopt and no file is written.
        QCOMPARE(prompt.saveFile(QStringLiteral("CSV(*.csv)|*.csv"),
                                 dir.filePath(QStringLiteral("结果.csv"))),
                 std::nullopt);
    }

    void fontDialogGivesFontAndColourOrCancel() {
        toolkit::QtPrompt prompt(nullptr);
        whenModal([](QWidget* modal) {
            // Searched for among the children, because the modal window is a dialog around the
            // font dialog and not the font dialog itself.
            auto* fonts = modal->findChild<QFontDialog*>();
            QVERIFY(fonts != nullptr);
            // The dialog has to open on the font it was given, at 20 points, before another is
            // chosen.
            QCOMPARE(fonts->currentFont().pointSize(), 20);
            QFont chosen(QStringLiteral("WenQuanYi Zen Hei"));
            chosen.setPointSize(33);
            chosen.setStrikeOut(true);
            fonts->setCurrentFont(chosen);
            // Sent to the outer dialog, whose acceptance must carry the choice made in the inner
            // one.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QFont current(QStringLiteral("Noto Sans CJK SC"));
        current.setPointSize(20);
        const auto choice = prompt.chooseFont(current, QColor(1, 2, 3));
        QVERIFY(choice.has_value());
        QCOMPARE(choice->font.pointSize(), 33);
        QVERIFY(choice->font.strikeOut());
        // The colour was not touched in the dialog, so the one passed in comes back with the new
        // font.
        QCOMPARE(choice->colour, QColor(1, 2, 3));
        // Escape drops the font and colour together: the result is empty, not the current values.
        whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QVERIFY(!prompt.chooseFont(current, Qt::black).has_value());
    }

    void inputBoxGivesTheTextOrCancel() {
        toolkit::QtPrompt prompt(nullptr);
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog != nullptr);
            // Title, question and starting text went in as GBK and must all reach the dialog
            // decoded.
            QCOMPARE(dialog->windowTitle(), QStringLiteral("请输入主标题"));
            QCOMPARE(dialog->labelText(), QStringLiteral("请输入主标题"));
            QCOMPARE(dialog->textValue(), QStringLiteral("旧标题"));
            dialog->setTextValue(QStringLiteral("新标题"));
            dialog->accept();
        });
        const std::string title = toolkit::toGbk(QStringLiteral("请输入主标题"));
        // The text set by the handler replaces the old one and is returned in GBK.
        QCOMPARE(prompt.askText(title, title, toolkit::toGbk(QStringLiteral("旧标题"))),
                 std::optional(toolkit::toGbk(QStringLiteral("新标题"))));
        whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        // A cancel must not hand back the starting text "x".
        QCOMPARE(prompt.askText(title, title, "x"), std::nullopt);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

// Provides main with a QApplication, which has to exist before a test can build a widget.
QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
