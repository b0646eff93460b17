/*
 * Brings the stage from a bare window to one ready to draw, in a fixed order that run() keeps:
 * lock and recovery, settings, screen and layout, candidate list, resume, title. The steps share
 * the window's event folder and session. openCandidateList leaves the locked file in the folder,
 * and loadPool later fills the pool from it, preferring what the preload has read. The splash
 * exists only between its creation in run() and its closing there, and loadPool and offerResume
 * both use it. A missing list or a refused instance lock ends the sequence early; a list that
 * cannot be locked does not.
 */
#include "stage_start_up.h"

#include "core/candidate_list_load.h"
#include "event/candidate_list.h"
#include "event/record_files.h"
#include "event/resume.h"
#include "event/run_directory.h"
#include "platform/files.h"
#include "settings/draw_settings.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/checkin_controller.h"
#include "stage/draw_controller.h"
#include "stage/list_preload.h"
#include "stage/press_code_mark.h"
#include "stage/splash_window.h"
#include "stage/stage_appearance.h"
#include "stage/stage_exit.h"
#include "stage/stage_layout.h"
#include "stage/stage_menu.h"
#include "stage/stage_screens.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/qt_prompt.h"
#include "toolkit/stored_look.h"
#include "toolkit/transparent_label.h"

#include <QAction>
#include <QCoreApplication>
#include <QScreen>
#include <chrono>

namespace stage {

namespace keys = settings::keys;

// The paths are compared as plain strings, so another spelling of the same file counts as a
// different list. A preload that does not match is destroyed here, which waits for its thread to
// finish.
StageStartUp::StageStartUp(StageWindow& stage, std::unique_ptr<ListPreload> preload)
    : stage_(stage), listPreload_(std::move(preload)) {
    const std::string list = stage.folder().file(settings::files::candidateList);
    if (!listPreload_ || listPreload_->path() != list) {
        listPreload_ = std::make_unique<ListPreload>(list);
    }
}

// Defined here because the header only forward-declares ListPreload, and unique_ptr needs the
// complete type to delete it.
StageStartUp::~StageStartUp() = default;

StartOutcome StageStartUp::run() {
    event::EventFolder& folder = stage_.folder();
    const StageControls& controls = stage_.controls();
    // The lock is stored in the folder, so it outlives this call. It comes before the recovery
    // below, which must not run on files another instance is using.
    folder.instanceLock = event::takeInstanceLock(folder.directory);
    if (!folder.instanceLock) {
        return StartOutcome::EndProgram;
    }
    // A draw, exit or initialization that a power cut interrupted lands whole before anything
    // is read.
    event::finishInterruptedCommit(folder.directory);
    folder.settings.probeAndDecipher();
    stage_.menu().screens().applyStoredChoice();
    stage_.layout().applyDefaultLayoutBeforeSettings();

    // Stored values are GBK, so the default is converted to GBK too and the result goes back to
    // Unicode for display. Both titles fall back to this same text.
    const std::string defaultTitle = toolkit::gbkFromUtf8("某某公司现场抽奖仪式");
    controls.mainTitle->setText(
        toolkit::fromGbk(folder.settings.readValue(keys::zbt, keys::mainTitle, defaultTitle)));
    controls.subtitle->setText(
        toolkit::fromGbk(folder.settings.readValue(keys::zbt, keys::subtitle, defaultTitle)));

    // Reached only with the instance lock held, so a second start never competes with the running
    // stage for the hotkeys.
    stage_.registerHotkeys();
    folder.session.resultsShown = false;

    controls.start->roundCorners();
    controls.stop->roundCorners();

    if (!openCandidateList()) {
        return StartOutcome::EndProgram;
    }
    loadSettingsIntoControls();

    folder.session.pool.clear();
    // Must exist before loadPool and offerResume, which use splash_ unchecked. The processEvents
    // below lets it paint before the loading begins.
    splash_ = new SplashWindow(stage_.menu().screens().operatorScreen()->geometry());
    splash_->setStatus(QStringLiteral("正在载入抽奖号码库数据，请稍后..."));
    splash_->show();
    QCoreApplication::processEvents();
    loadPool();

    controls.start->setFocus(Qt::OtherFocusReason);
    folder.session.nextOrdinal = 1;
    StageAppearance& appearance = stage_.appearance();
    // The lambda is called on the spot; an unreadable background file yields an empty array.
    appearance.setBackgroundPicture([&folder] {
        const auto bytes = platform::readFile(folder.file(settings::files::background));
        return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
    }());
    controls.progress->setTextColour(controls.subtitle->textColour());
    controls.levelLabel->setTextColour(controls.subtitle->textColour());

    controls.levelBox->clear();
    // Unnamed levels get no entry, so a box index is not an index into the levels: with names A,
    // empty, C, the entry C has index 1 but is level 2.
    for (const core::PrizeLevel& level : folder.session.levels) {
        if (!level.name.empty()) {
            controls.levelBox->addItem(toolkit::fromGbk(level.name));
        }
    }
    // Adding the first entry to an empty box selects it. Clearing the selection and the text makes
    // the operator choose a level, and the window's currentTextChanged connection carries the text
    // into the session.
    controls.levelBox->setCurrentIndex(-1);
    controls.levelBox->setEditText(QString());

    stage_.layout().applyDefaultLayoutAfterSettings();
    offerResume();
    appearance.applyStoredAlignment();
    stage_.layout().restoreSavedPositions();

    // The prompt has its own parent back by now, so nothing still points at the splash when it is
    // deleted.
    splash_->close();
    splash_->deleteLater();
    splash_ = nullptr;

    // Runs after the settings have set the main title, so a title file with content wins over the
    // stored one.
    applyTitleFile();
    stage_.startIndicators();
    stage_.checkIn().reopenAfterRestart();
    stage_.startMirror();
    return StartOutcome::Ready;
}

// False only when the file does not exist. A file that is there but cannot be locked still gives
// true, with the folder's candidateList left empty for loadPool to notice.
bool StageStartUp::openCandidateList() {
    event::EventFolder& folder = stage_.folder();
    const std::string path = folder.file(settings::files::candidateList);
    if (!platform::fileExists(path)) {
        stage_.prompt().ask(toolkit::gbkFromUtf8(event::missingListMessage()),
                            toolkit::gbkFromUtf8(event::kMissingListTitle), core::Buttons::Ok,
                            core::Icon::None);
        return false;
    }
    // Held by another process: the pool stays empty and the first Start says so.
    folder.candidateList = platform::ExclusiveFile::open(path);
    // The preload started reading before this lock was held, so it is given the locked file to
    // compare with.
    if (folder.candidateList && listPreload_) {
        listPreload_->compareWith(*folder.candidateList);
    }
    return true;
}

void StageStartUp::loadSettingsIntoControls() {
    settings::SettingsFile& file = stage_.settingsFile();
    core::DrawSession& session = stage_.session();
    const StageControls& controls = stage_.controls();
    StageLayout& layout = stage_.layout();
    StageAppearance& appearance = stage_.appearance();
    // Any value other than the windowed word, an empty one included, means full screen.
    layout.applyInterfaceMode(file.readValue(keys::zbt, keys::interfaceMode) ==
                                      toolkit::gbkFromUtf8(keys::windowedMode)
                                  ? InterfaceMode::Windowed
                                  : InterfaceMode::FullScreen);
    settings::loadDrawSettings(file, session);

    if (const auto colour = settings::readColour(file, keys::backgroundColour)) {
        appearance.setBackgroundColour(toolkit::qtColour(*colour));
    }
    layout.applyStoredScale();

    // A value that does not decode as a flag counts as true, so the music is on unless it was
    // plainly switched off.
    const bool musicOff =
        !settings::decodeFlag(file.readValue(keys::zbt, keys::backgroundMusic)).value_or(true);
    const MenuMarks& marks = stage_.menu().marks();
    marks.musicOn->setChecked(!musicOff);
    marks.musicOff->setChecked(musicOff);

    const bool hasPicture = controls.picture->hasPicture();
    controls.picture->setVisible(hasPicture);
    controls.prizeName->setVisible(hasPicture);
    if (!file.readValue(keys::zbt, keys::pictureWidth).empty()) {
        layout.applyPictureSize();
    }

    for (TextRole role :
         {TextRole::MainTitle, TextRole::Subtitle, TextRole::WinnersText, TextRole::CongratsText}) {
        appearance.applyStoredFont(role);
    }
    controls.levelLabel->setText(toolkit::fromGbk(session.options.levelPrompt));
    // Nothing to do otherwise: the window's constructor has already set the built-in faces.
    if (session.options.englishButtons) {
        appearance.applyButtonFaces(true);
    }
}

void StageStartUp::loadPool() {
    // The preload serves once; leaving, it waits for its thread and frees what it holds, also
    // when the list is another process's and nothing is taken.
    const std::unique_ptr<ListPreload> preload = std::move(listPreload_);
    event::EventFolder& folder = stage_.folder();
    if (!folder.candidateList) {
        return;
    }
    std::optional<core::LoadedList> list;
    if (preload) {
        // The bar follows the load that has run beside the start-up so far, to its end.
        bool loaded = false;
        // Waiting in 15 ms slices keeps the splash responsive. The body runs at least once and
        // updates the bar after the last wait, so a finished preload still shows its final count.
        do {
            loaded = preload->waitFor(std::chrono::milliseconds(15));
            splash_->setProgress(preload->loaded(), preload->expected());
            QCoreApplication::processEvents();
        } while (!loaded);
        list = preload->take(*folder.candidateList);
    }
    // Without a preload, or when it yields nothing, the locked file is read here instead, with the
    // callback keeping the splash alive.
    if (!list) {
        list = event::loadLockedList(*folder.candidateList,
                                     [this](std::size_t loaded, std::size_t expected) {
                                         splash_->setProgress(loaded, expected);
                                         QCoreApplication::processEvents();
                                     });
        // A failed load leaves the pool as run() cleared it, and the start-up carries on.
        if (!list) {
            return;
        }
    }
    event::takeList(std::move(*list), folder.session.pool, folder.records);
}

void StageStartUp::offerResume() {
    event::EventFolder& folder = stage_.folder();
    if (!folder.records.progressExists()) {
        return;
    }
    // A press the last run left begun is named, so that nobody takes its redraw for a first draw.
    const std::uint64_t interrupted = folder.records.interruptedPress();
    const std::string note =
        interrupted == 0 ? std::string()
                         : toolkit::gbkFromUtf8("\r\n\r\n    注意：" +
                                                event::interruptedPressText(interrupted) + "。");
    // The questions stand over the loading window, which stays on top, on the operator's screen.
    toolkit::QtPrompt& prompt = stage_.prompt();
    // The prompt is shared by the whole stage, so its parent is put back right after the question;
    // the splash is soon deleted.
    QWidget* const parent = prompt.parentWindow();
    prompt.setParentWindow(splash_);
    const bool resume =
        event::chooseResume(prompt, folder.records, note, stage_.stageExit().datedResultsName());
    prompt.setParentWindow(parent);
    if (!resume) {
        return;
    }
    splash_->setStatus(QStringLiteral("正在载入抽奖进度，请稍后..."));
    event::resumeSavedDraw(folder.session, folder.records);
    // The event goes on: its last press's code stands in the corner again, as before the stop.
    stage_.draw().pressMark().refresh();
}

// A missing or unreadable file keeps the title from the settings. An empty one puts a placeholder
// on the stage and asks for the company's name.
void StageStartUp::applyTitleFile() {
    const std::string path = stage_.environment().titleFile.toStdString();
    if (!platform::fileExists(path)) {
        return;
    }
    const auto content = platform::readFile(path);
    if (!content) {
        return;
    }
    const StageControls& controls = stage_.controls();
    if (!content->empty()) {
        controls.mainTitle->setText(toolkit::fromGbk(*content));
        return;
    }
    controls.mainTitle->setText(QStringLiteral("请在这里写入公司名称"));
    stage_.prompt().message(toolkit::gbkFromUtf8("请写入公司名称"));
}

} // namespace stage
