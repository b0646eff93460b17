#pragma once
// A stage ready to draw: three prize levels, a candidate list, the stage started and shown.
#include "core/draw_cycle.h"
#include "stage_fixture.h"
#include "toolkit/qt_prompt.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

namespace draw_test {

using stage_test::RunDirectory;

// 特等奖 has no places left (a quota of 0), 一等奖 ten, 二等奖 two; one winner per press.
inline void writeLevels(const RunDirectory& run) {
    run.setSetting("zbt", "界面大小", QStringLiteral("全屏"));
    run.setSetting("zbt", "特等奖", QStringLiteral("特等奖"));
    run.setSetting("zbt", "特等奖人数", QStringLiteral("0"));
    run.setSetting("zbt", "一等奖", QStringLiteral("一等奖"));
    run.setSetting("zbt", "一等奖人数", QStringLiteral("10"));
    run.setSetting("zbt", "二等奖", QStringLiteral("二等奖"));
    run.setSetting("zbt", "二等奖人数", QStringLiteral("2"));
    run.setSetting("zbt", "禁用特效", QStringLiteral("真"));
}

inline void writeList(const RunDirectory& run, const QStringList& entries) {
    run.writeText("抽奖号码库.txt", entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Starts the stage on the run directory and shows it; frames follow each other quickly.
inline std::unique_ptr<stage::StageWindow> startStage(const RunDirectory& run,
                                                      const toolkit::QtPrompt& prompt) {
    auto stage = stage_test::makeStage(run, prompt);
    if (stage->startUp() != stage::StartOutcome::Ready) {
        return nullptr;
    }
    stage->session().scrollPeriodMs = 5;
    stage->show();
    return stage;
}

// Text typed into the level box as an input method commits it: one key event.
inline void typeIntoLevelBox(stage::StageWindow& stage, const QString& text) {
    QLineEdit* edit = stage.controls().levelBox->lineEdit();
    edit->selectAll();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

inline QByteArray jpegBytes(QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

inline QString fileText(const RunDirectory& run, std::string_view name) {
    const auto bytes = platform::readFile(run.file(name));
    return bytes ? toolkit::fromGbk(*bytes) : QString();
}

// Waits until the cycle has left its rolling and drawing states.
inline bool waitUntilSettled(stage::StageWindow& stage) {
    const auto settled = [&stage] {
        const core::CycleState state = stage.draw().cycle().state();
        return state == core::CycleState::Idle || state == core::CycleState::Celebrating;
    };
    return QTest::qWaitFor(settled, 30000);
}

// Chooses an item from a combo box's list with the mouse.
inline void chooseFromList(QComboBox* box, const QString& name) {
    const int row = box->findText(name);
    QVERIFY(row >= 0);
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTRY_VERIFY(!view->isVisible());
}

} // namespace draw_test
