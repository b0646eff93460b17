// The start-up sequence of the stage, from the instance lock to the title file.
#include "core/candidate_list_load.h"
#include "event/candidate_list.h"
#include "event/record_files.h"
#include "event/resume.h"
#include "event/run_directory.h"
#include "platform/files.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "settings/draw_settings.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/checkin_controller.h"
#include "stage/press_code_mark.h"
#include "stage/splash_window.h"
#include "stage/stage_mirror.h"
#include "stage/stage_screens.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/stored_look.h"
#include "toolkit/transparent_label.h"

#include <QCoreApplication>
#include <chrono>

namespace screen {

namespace keys = settings::keys;

// Both EndProgram returns come before the splash window is created, so neither has one to close.
// After that point an empty pool or a declined resume still ends in Ready.
StartOutcome StageWindow::startUp() {
    if (!takeInstanceLock()) {
        return StartOutcome::EndProgram;
    }
    // A draw, exit or initialization that a power cut interrupted lands whole before anything
    // is read.
    event::finishInterruptedCommit(environment_.runDirectory.toStdString());
    settings_.probeAndDecipher();
    screens_->applyStoredChoice();
    // The default layout comes in two halves. The stored settings are applied after this one, so
    // where both touch the same control the stored value stands.
    applyDefaultLayoutBeforeSettings();

    // The default is GBK like the stored values, because whatever readSetting returns goes through
    // fromGbk. Both titles fall back to the same text.
    const std::string defaultTitle = toolkit::gbkFromUtf8("某某公司现场抽奖仪式");
    controls_.mainTitle->setText(
        toolkit::fromGbk(readSetting(keys::zbt, keys::mainTitle, defaultTitle)));
    controls_.subtitle->setText(
        toolkit::fromGbk(readSetting(keys::zbt, keys::subtitle, defaultTitle)));

    hotkeys_ = new platform::GlobalHotkeys(this);
    connect(hotkeys_, &platform::GlobalHotkeys::activated, this, &StageWindow::hotkeyPressed);
    session_.resultsShown = false;

    controls_.start->roundCorners();
    controls_.stop->roundCorners();

    if (!openCandidateList()) {
        return StartOutcome::EndProgram;
    }
    loadSettingsIntoControls();

    // loadPool returns without touching the pool when the list could not be opened or loaded, so
    // this clearing is what guarantees an empty pool in those cases.
    session_.pool.clear();
    splash_ = new SplashWindow(environment_.screenSize);
    splash_->setStatus(QStringLiteral("正在载入抽奖号码库数据，请稍后..."));
    splash_->show();
    QCoreApplication::processEvents();
    loadPool();

    controls_.start->setFocus(Qt::OtherFocusReason);
    session_.nextOrdinal = 1;
    setBackgroundPicture([this] {
        const auto bytes = platform::readFile(runFile(settings::files::background));
        return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
    }());
    // The colour is copied once, so this has to follow loadSettingsIntoControls, which applies the
    // subtitle's stored font.
    controls_.progress->setTextColour(controls_.subtitle->textColour());
    controls_.levelLabel->setTextColour(controls_.subtitle->textColour());

    controls_.levelBox->clear();
    // Levels without a name are skipped, so an index in the box is not an index into
    // session_.levels: with just the first and third levels named, the third stands at index 1.
    for (const core::PrizeLevel& level : session_.levels) {
        if (!level.name.empty()) {
            controls_.levelBox->addItem(toolkit::fromGbk(level.name));
        }
    }
    // Adding the first item to an empty combo box makes it current. The selection is taken back so
    // that the operator starts with no level chosen.
    controls_.levelBox->setCurrentIndex(-1);
    controls_.levelBox->setEditText(QString());

    applyDefaultLayoutAfterSettings();
    offerResume();
    applyStoredAlignment();
    restoreSavedPositions();

    // loadPool and offerResume write to splash_ without a null check, so both must have run by
    // now. deleteLater leaves the deletion to the event loop, while the pointer is cleared at
    // once.
    splash_->close();
    splash_->deleteLater();
    splash_ = nullptr;

    applyTitleFile();
    indicatorTimer_->start();
    checkIn_->reopenAfterRestart();
    new StageMirror(*this);
    return StartOutcome::Ready;
}

bool StageWindow::takeInstanceLock() {
    // The lock goes into a member, not a local, so that it outlives this call. An empty optional
    // means it was not obtained, and startUp then ends the program.
    instanceLock_ = event::takeInstanceLock(environment_.runDirectory.toStdString());
    return instanceLock_.has_value();
}

// Two failures are kept apart. A missing file shows a message and returns false, which ends the
// program; a file that exists but cannot be opened leaves candidateFile_ empty and still returns
// true, and loadPool deals with it.
bool StageWindow::openCandidateList() {
    const std::string path = runFile(settings::files::candidateList);
    if (!platform::fileExists(path)) {
        prompt_.ask(toolkit::gbkFromUtf8(event::missingListMessage()),
                    toolkit::gbkFromUtf8(event::kMissingListTitle), core::Buttons::Ok,
                    core::Icon::None);
        return false;
    }
    // Held by another process: the pool stays empty and the first Start says so.
    candidateFile_ = platform::ExclusiveFile::open(path);
    return true;
}

void StageWindow::loadSettingsIntoControls() {
    // Any value other than the windowed one, an empty one included, gives full screen.
    applyInterfaceMode(readSetting(keys::zbt, keys::interfaceMode) ==
                               toolkit::gbkFromUtf8(keys::windowedMode)
                           ? InterfaceMode::Windowed
                           : InterfaceMode::FullScreen);
    settings::loadDrawSettings(settings_, session_);

    if (const auto colour = settings::readColour(settings_, keys::backgroundColour)) {
        setBackgroundColour(toolkit::qtColour(*colour));
    }
    readLayoutScale();
    applyButtonHeight(session_.options.hideButtons);
    if (laidOutForScreen_) {
        applyLayoutScale();
    }

    // A flag that does not decode counts as music on: value_or(true) yields true, the negation
    // makes musicOff false, and the "on" choice is checked.
    const bool musicOff =
        !settings::decodeFlag(readSetting(keys::zbt, keys::backgroundMusic)).value_or(true);
    musicOn_->setChecked(!musicOff);
    musicOff_->setChecked(musicOff);

    const bool hasPicture = controls_.picture->hasPicture();
    controls_.picture->setVisible(hasPicture);
    controls_.prizeName->setVisible(hasPicture);
    if (!readSetting(keys::zbt, keys::pictureWidth).empty()) {
        applyPictureSize();
    }

    for (TextRole role :
         {TextRole::MainTitle, TextRole::Subtitle, TextRole::WinnersText, TextRole::CongratsText}) {
        applyStoredFont(role);
    }
    controls_.levelLabel->setText(toolkit::fromGbk(session_.options.levelPrompt));
    if (session_.options.englishButtons) {
        applyButtonFaces(true);
    }
    showSessionInPanel(panel_, session_);
}

// Fills the pool by one of two routes: the list a preload has been reading, or a full load here
// when there was no preload or its take returns nothing. Both need the opened candidateFile_.
void StageWindow::loadPool() {
    // The preload serves once; leaving, it waits for its thread and frees what it holds, also
    // when the list is another process's and nothing is taken.
    const std::unique_ptr<ListPreload> preload = std::move(listPreload_);
    if (!candidateFile_) {
        return;
    }
    std::optional<core::LoadedList> list;
    if (preload) {
        // The bar follows the load that has run beside the start-up so far, to its end.
        bool loaded = false;
        // Waiting in slices of 15 ms lets the splash window repaint between them. The test stands
        // at the end so that the bar is set at least once, even when the preload had already
        // finished.
        do {
            loaded = preload->waitFor(std::chrono::milliseconds(15));
            splash_->setProgress(preload->loaded(), preload->expected());
            QCoreApplication::processEvents();
        } while (!loaded);
        list = preload->take(*candidateFile_);
    }
    if (!list) {
        list = event::loadLockedList(*candidateFile_,
                                     [this](std::size_t loaded, std::size_t expected) {
                                         splash_->setProgress(loaded, expected);
                                         QCoreApplication::processEvents();
                                     });
        if (!list) {
            return;
        }
    }
    event::takeList(std::move(*list), session_.pool, *records_);
}

// Needs the splash window open and the settings loaded. On any answer but Yes it returns with the
// session as it was and removes no record itself.
void StageWindow::offerResume() {
    settings::RecordFiles& records = *records_;
    if (!records.progressExists()) {
        return;
    }
    const core::Answer answer = prompt_.ask(
        toolkit::gbkFromUtf8(
            "    是否继续上次抽奖?\r\n\r\n    选 【是】 为继续上一次保存的抽奖进度\r\n\r\n"
            "    选 【否】 为完全重新开始抽奖"),
        toolkit::gbkFromUtf8("提示"), core::Buttons::YesNo, core::Icon::Question);
    if (answer != core::Answer::Yes) {
        return;
    }
    splash_->setStatus(QStringLiteral("正在载入抽奖进度，请稍后..."));
    event::resumeSavedDraw(session_, records);
    // The event goes on: its last press's code stands in the corner again, as before the stop.
    pressMark_->refresh();
}

void StageWindow::applyStoredAlignment() {
    if (const auto stored =
            settings::decodeAlignment(readSetting(keys::zbt, keys::winnerAlignment))) {
        showWinnerAlignment(*stored);
    } else {
        // Anything else centres the entries and leaves the menu's marks as they are.
        controls_.winners->setAlignment(Qt::AlignHCenter);
    }
}

// Runs late in startUp so that the file wins over the title from the settings. A missing or
// unreadable file keeps that title, a file with text replaces it, and an empty one puts a
// placeholder there and tells the operator to fill it in.
void StageWindow::applyTitleFile() {
    const std::string path = environment_.titleFile.toStdString();
    if (!platform::fileExists(path)) {
        return;
    }
    const auto content = platform::readFile(path);
    if (!content) {
        return;
    }
    if (!content->empty()) {
        controls_.mainTitle->setText(toolkit::fromGbk(*content));
        return;
    }
    controls_.mainTitle->setText(QStringLiteral("请在这里写入公司名称"));
    prompt_.message(toolkit::gbkFromUtf8("请写入公司名称"));
}

} // namespace screen
