/*
 * Runs check-in on the stage: it opens the two records, builds the desk over them, starts the web
 * server for phones and lays the wall over the stage. A timer then carries state one way, from
 * desk to wall and from the session's results to the server, sending only what has changed. The
 * same server can run without a desk to offer the winners page alone, so desk_ decides which of
 * the two modes applies. Records must exist before the desk, and the desk before the server;
 * stop() takes them down in reverse.
 */
#include "checkin_controller.h"

#include "checkin/checkin_event.h"
#include "checkin/list_replacement.h"
#include "checkin/shown_winners.h"
#include "core/candidate_list_load.h"
#include "event/candidate_list.h"
#include "event/draw_started.h"
#include "event/stage_files.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/network_address.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/checkin_wall.h"
#include "stage/stage_appearance.h"
#include "stage/stage_menu.h"
#include "stage/stage_window.h"
#include "stage/wall_frames.h"
#include "stage/winners_code.h"
#include "toolkit/gbk_text.h"
#include "toolkit/transparent_label.h"

#include <QDir>
#include <QFile>
#include <chrono>

namespace stage {
namespace {

// Often enough that a name appears on the wall as the phone shows its answer.
constexpr int kRefreshMs = 250;
const QString kTitle = QStringLiteral("签到");

// Encodes the path as the file system expects it, for the functions that take a std::string.
std::string pathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// As a child of the stage, the controller is deleted with it at the latest. The ticker is only
// configured here; start() and setWinnersPage() set it running.
CheckInController::CheckInController(StageWindow& stage) : QObject(&stage), stage_(stage) {
    ticker_.setInterval(kRefreshMs);
    connect(&ticker_, &QTimer::timeout, this, &CheckInController::refresh);
}

CheckInController::~CheckInController() {
    stop();
}

// A press under way counts too: it is about to draw from the list it holds.
bool CheckInController::eventHasDrawn() const {
    return stage_.session().rolling || event::drawStarted(stage_.folder().directory);
}

void CheckInController::open() {
    if (isOpen()) {
        return;
    }
    if (eventHasDrawn()) {
        stage_.prompt().message(
            toolkit::toGbk(QStringLiteral("本次活动已经开始抽奖，不能再开始签到。")),
            toolkit::toGbk(kTitle));
        return;
    }
    // The open state is stored only after a successful start, so a failed attempt does not bring
    // the wall up at the next launch.
    if (start()) {
        checkin::setWallOpen(stage_.settingsFile(), true);
    }
}

void CheckInController::reopenAfterRestart() {
    namespace keys = settings::keys;
    auto kept = [this](std::string_view key) {
        return settings::decodeFlag(stage_.settingsFile().readValue(keys::qiandao, key))
            .value_or(false);
    };
    // Set directly, before anything is started, because start() and setWinnersPage() both consult
    // it through showWinnersCode().
    winnersCode_ = kept(keys::winnersCodeShown);
    // If start() fails here the stored state stays as it was, so the next launch tries again.
    if (checkin::wallOpen(stage_.settingsFile()) && !isOpen()) {
        start();
    }
    // With the wall already back, this merely records the wish; close() acts on it later.
    if (kept(keys::winnersPageOn)) {
        setWinnersPage(true);
    }
}

// Both records are opened before any member changes, so a failure leaves the controller as it was,
// including a winners page that is running. When neither can be opened, the message names the
// check-in record.
bool CheckInController::start() {
    const std::string run = stage_.environment().runDirectory.toStdString();
    auto file = checkin::openCheckInRecord(run);
    auto phones = checkin::openPhoneRecord(run);
    if (!file || !phones) {
        const std::string_view name =
            file ? settings::files::checkInPhones : settings::files::checkInRecord;
        stage_.prompt().message(
            toolkit::gbkFromUtf8("无法写入 " + std::string(name) + "，签到没有开始。"),
            toolkit::toGbk(kTitle));
        return false;
    }
    const checkin::CheckInSettings settings = checkin::checkInSettings(stage_.settingsFile());
    // The desk is built on these two objects, so they must be in place first and stay until it is
    // gone.
    log_.emplace(std::move(*file));
    phones_.emplace(std::move(*phones));
    // The desk gets two clocks: local time as a timestamp, and a steady millisecond count that
    // does not jump when the computer's time is changed.
    desk_ = std::make_unique<checkin::CheckInDesk>(
        checkin::Roster(checkin::listEntries(stage_.session().pool)), *log_, *phones_,
        checkin::DeskRules{settings.openRegistration, settings.onePhoneOnePerson, true},
        checkin::DeskClock{[] { return platform::localTimestamp(); },
                           [] {
                               return std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
                           }});
    // Earlier check-ins are restored before startPages() lets phones in, so that a restart does
    // not meet them with an empty desk.
    desk_->restore(checkin::readCheckInRecord(run), checkin::readPhoneRecord(run));
    // Forgets the mask given to an earlier desk. If it still equalled the present one,
    // followMask() would return early and the new desk would never get its display function.
    shownMask_.reset();
    followMask();

    wall_ = new CheckInWall(&stage_);
    // The wall covers the stage: the stage's menu opens on it as well, for 结束签到.
    wall_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wall_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { stage_.menu().popup(wall_->mapToGlobal(at)); });
    // Needs wall_ to be set, since the address is shown on it. A server that ran for the winners
    // page alone is replaced here.
    startPages();
    // The desk exists by now, so this call takes away the code of the winners page.
    showWinnersCode();
    StageAppearance& look = stage_.appearance();
    const toolkit::TransparentLabel& title = *stage_.controls().mainTitle;
    // The background is painted through a function holding a reference to the stage's appearance,
    // which therefore has to outlive the wall.
    wall_->setLook(
        {[&look](QPainter& painter, const QSize& size) { look.paintBackground(painter, size); },
         title.text(), title.font(), title.textColour()});
    wall_->show();
    wall_->raise();
    logWallFrames();
    // The largest possible value stands for "nothing shown yet": a new desk's version might equal
    // the last one shown, and the first refresh would then leave the wall unfilled.
    shownVersion_ = ~std::uint64_t{0};
    publishedResults_.clear();
    refresh();
    ticker_.start();
    emit changed();
    return true;
}

// 帧日志=真 measures the stage while the wall is shown, as it measures the scroll.
void CheckInController::logWallFrames() {
    namespace keys = settings::keys;
    const bool on = settings::decodeFlag(stage_.settingsFile().readValue(keys::zbt, keys::frameLog))
                        .value_or(false);
    if (!on) {
        return;
    }
    auto log =
        event::startFrameLog(pathOf(QDir(stage_.environment().runDirectory)
                                        .filePath(QString::fromUtf8(settings::files::frameLog))));
    // If the log cannot be started, the wall simply runs unmeasured, without a message.
    if (log) {
        new WallFrames(*wall_, stage_.session().scrollPeriodMs, std::move(*log));
    }
}

void CheckInController::startPages() {
    const QString url = startServer(desk_.get());
    // An empty address has two causes, told apart by server_: still set, the server runs but no
    // network was found; null, it could not start on its port.
    if (wall_) {
        wall_->setAddress(url, server_ ? QStringLiteral("电脑没有连上网络，手机暂时无法签到")
                                       : QStringLiteral("手机签到暂不可用，请到签到台签到"));
    }
}

// Ends in one of three states: port refused, with server_ null; running without a network address,
// with winnersUrl_ empty; or running and reachable. In the second, a network connected later is
// not noticed by refresh(); the address is worked out again only when the pages are next started.
QString CheckInController::startServer(checkin::CheckInDesk* desk) {
    const checkin::CheckInSettings settings = checkin::checkInSettings(stage_.settingsFile());
    const QString pages =
        desk != nullptr ? QStringLiteral("签到网页") : QStringLiteral("中奖名单网页");
    // A new server knows no winners. Forgetting what was published makes the next refresh send
    // them even if the results are unchanged.
    publishedResults_.clear();
    winnersUrl_.clear();
    // The assignment destroys any previous server before start() asks for the port, which may be
    // the same one.
    server_ = std::make_unique<checkin::CheckInServer>(settings.token, desk);
    if (!server_->start(settings.port)) {
        server_.reset();
        serverState_ = QStringLiteral("%1没有启动：端口 %2 已被占用（%3 的 qiandao 一节的"
                                      "“端口”可以换一个）。")
                           .arg(pages)
                           .arg(settings.port)
                           .arg(QString::fromUtf8(settings::files::settingsFile.data(),
                                                  qsizetype(settings::files::settingsFile.size())));
        return {};
    }
    const auto address = checkin::pagesAddress(
        settings.chosenAddress, platform::interfaceAddresses(), platform::defaultRouteInterface());
    if (!address) {
        serverState_ = QStringLiteral("%1在端口 %2 运行，但这台电脑没有连上任何网络：请连接会场的 "
                                      "Wi-Fi 或打开电脑的热点。")
                           .arg(pages)
                           .arg(settings.port);
        return {};
    }
    const QString url =
        QString::fromStdString(checkin::pagesUrl(*address, settings.port, settings.token));
    winnersUrl_ = url + QStringLiteral("winners");
    serverState_ = QStringLiteral("%1运行中：%2").arg(pages, desk != nullptr ? url : winnersUrl_);
    return url;
}

void CheckInController::setWinnersPage(bool on) {
    winnersPage_ = on;
    stage_.settingsFile().writeValue(settings::keys::qiandao, settings::keys::winnersPageOn,
                                     settings::encodeFlag(on));
    // With the wall open, its server already offers the winners page, so only the wish is stored.
    // Otherwise the server is always taken down first, which means that calling this again with
    // true restarts it; close() relies on that.
    if (!isOpen()) {
        ticker_.stop();
        server_.reset();
        serverState_.clear();
        if (on) {
            startServer(nullptr);
            refresh();
            ticker_.start();
        }
    }
    // Comes last because the code depends on server_ and winnersUrl_, which the steps above may
    // have changed.
    showWinnersCode();
    emit changed();
}

// The wish is stored even if the code cannot be shown now; it appears once the winners page runs
// alone with an address.
void CheckInController::setWinnersCode(bool on) {
    winnersCode_ = on;
    stage_.settingsFile().writeValue(settings::keys::qiandao, settings::keys::winnersCodeShown,
                                     settings::encodeFlag(on));
    showWinnersCode();
    emit changed();
}

// Only the winners page's own address: while the wall is open its page runs on the same
// server, and the code would lead to it.
void CheckInController::showWinnersCode() {
    // The old code always goes first, so a changed address gets a new picture, and a call whose
    // conditions fail is how the code is removed. The QPointer is null afterwards, so a repeated
    // delete does nothing.
    delete winnersCodeShown_;
    if (winnersCode_ && !isOpen() && server_ && !winnersUrl_.isEmpty()) {
        winnersCodeShown_ = new WinnersCode(&stage_, winnersUrl_);
        winnersCodeShown_->show();
        winnersCodeShown_->raise();
    }
}

// Having no network, cancelling the prompt or typing an address this computer lacks each leave the
// setting and the running pages unchanged.
void CheckInController::chooseAddress() {
    const std::vector<platform::InterfaceAddress> addresses = platform::interfaceAddresses();
    if (addresses.empty()) {
        stage_.prompt().message(
            toolkit::toGbk(
                QStringLiteral("这台电脑没有连上任何网络：请连接会场的 Wi-Fi 或打开电脑的热点。")),
            toolkit::toGbk(kTitle));
        return;
    }
    std::vector<std::string> choices;
    for (const std::string& choice :
         checkin::addressChoices(addresses, platform::defaultRouteInterface())) {
        choices.push_back(platform::gbk(choice));
    }
    const std::optional<std::string> typed = stage_.prompt().askTextOffering(
        toolkit::toGbk(QStringLiteral("手机签到用哪个地址？（不填为自动：连着默认路由的网络）")),
        toolkit::toGbk(kTitle), choices);
    if (!typed) {
        return;
    }
    // The prompt works in GBK, while addresses are compared as UTF-8.
    const std::string text = platform::utf8(*typed);
    const std::optional<std::string> address = checkin::chosenAddressOf(text, addresses);
    if (!address) {
        stage_.prompt().message(
            toolkit::toGbk(QStringLiteral("这台电脑没有地址 %1，签到地址没有改变。")
                               .arg(QString::fromStdString(text).trimmed())),
            toolkit::toGbk(kTitle));
        return;
    }
    // Must be stored before the restart below, because startServer() reads the address from the
    // settings file. The desk and its check-ins stay; only the server is replaced, and for the
    // winners page alone desk_ is null, so startPages() suits both cases.
    checkin::setChosenAddress(stage_.settingsFile(), *address);
    if (isOpen() || winnersPage_) {
        server_.reset();
        startPages();
        showWinnersCode();
    }
    emit changed();
}

// Leaves the stored open state alone: when the program exits with the wall up, the destructor
// comes through here and reopenAfterRestart() still finds it marked open. The wall and the code
// are children of the stage; if the stage has deleted them already, their QPointers are null.
void CheckInController::stop() {
    ticker_.stop();
    server_.reset();
    desk_.reset();
    phones_.reset();
    log_.reset();
    delete wall_;
    delete winnersCodeShown_;
    serverState_.clear();
}

// The answers to phones show entries as the stage does, also after masking changes.
void CheckInController::followMask() {
    const core::DrawOptions& options = stage_.session().options;
    const settings::StoredMask mask = settings::maskOf(options);
    if (!desk_ || shownMask_ == mask) {
        return;
    }
    shownMask_ = mask;
    // The options are captured by copy, as the server's threads may call this while the stage
    // changes its own. The copy is renewed only when the mask differs, so changes to other options
    // do not reach it.
    desk_->setShownEntry(
        [options](const std::string& entry) { return checkin::entryAsShown(entry, options); });
}

// Runs on every tick and after a check-in at the desk. The wall is redrawn and changed() emitted
// only when the desk's version or the masking differs from what was last shown.
void CheckInController::refresh() {
    followMask();
    if (desk_) {
        checkin::WallStatus status = desk_->status();
        const core::DrawOptions& options = stage_.session().options;
        // The hall sees the names as the stage shows its winners; a change of the masking
        // shows at once.
        const std::string masking = checkin::maskingOf(options);
        if ((status.version != shownVersion_ || masking != wallMasking_) && wall_) {
            for (std::string& name : status.latest) {
                name = checkin::entryAsShown(name, options);
            }
            wall_->setStatus(status);
            shownVersion_ = status.version;
            wallMasking_ = masking;
            emit changed();
        }
    }
    // Outside the desk's branch, because the winners page also needs this while no check-in is
    // open.
    publishWinners();
}

// The winners page shows what the stage has shown: each level's winners, masked as on stage,
// in the order of the results; a forfeited winner leaves the page.
void CheckInController::publishWinners() {
    const core::DrawSession& session = stage_.session();
    // A change of the masking in the settings panel shows too.
    std::string published = session.results + '\0' + checkin::maskingOf(session.options);
    // The zero character keeps results and masking apart, so "ab" with "c" differs from "a" with
    // "bc". It also means the text is never empty: after publishedResults_ is cleared, the first
    // call sends the winners even when there are none yet.
    if (!server_ || published == publishedResults_) {
        return;
    }
    publishedResults_ = std::move(published);
    server_->setWinners(checkin::shownWinners(session.results, session.options));
}

checkin::Answer CheckInController::checkInAtDesk(const QString& typed) {
    if (!desk_) {
        return {false, {}, "签到还没有开始"};
    }
    checkin::Answer answer = desk_->checkIn(typed.toStdString(), checkin::How::Desk);
    // Shows the new name at once instead of waiting up to 250 ms for the ticker.
    refresh();
    return answer;
}

void CheckInController::close() {
    if (!isOpen()) {
        return;
    }
    // These counts are only for the question. The server keeps running while it is on screen, and
    // replaceList() asks the desk again, so the final number may be higher.
    const checkin::WallStatus status = desk_->status();
    const QString question =
        QStringLiteral("签到结束：已签到 %1 / %2 人。\n\n是否只让已签到的 %1 人参加抽奖？\n"
                       "选“是”：参与名单换成已签到的人（原来的名单另存一份）。\n"
                       "选“否”：名单不变，所有人都参加抽奖。")
            .arg(status.checkedIn)
            .arg(status.total);
    const core::Answer answer =
        stage_.prompt().ask(toolkit::toGbk(question), toolkit::toGbk(kTitle),
                            core::Buttons::YesNoCancel, core::Icon::Question);
    if (answer == core::Answer::Cancel) {
        return;
    }
    if (answer == core::Answer::Yes) {
        // Has to precede stop(), which destroys the desk that supplies the entries. The wall
        // closes even if the list could not be replaced.
        replaceList();
    }
    checkin::setWallOpen(stage_.settingsFile(), false);
    stop();
    // Passes the unchanged wish, now that isOpen() is false: the winners page starts alone if it
    // was wanted, and changed() is emitted, which stop() does not do.
    setWinnersPage(winnersPage_);
}

// As 导入参与名单… replaces the list: refused once anything was drawn; the lock taken on the
// new file, the pool reloaded and the load recorded in the audit log.
void CheckInController::replaceList() {
    auto tell = [this](const QString& text) {
        stage_.prompt().message(toolkit::toGbk(text), toolkit::toGbk(kTitle));
    };
    // Asked again although open() refused such an event, because a draw may have begun while the
    // wall was up.
    if (eventHasDrawn()) {
        tell(QStringLiteral("本次活动已经开始抽奖，名单没有更换。"));
        return;
    }
    const QString run = stage_.environment().runDirectory;
    const checkin::ListReplacement done = checkin::replaceListWithCheckedIn(
        run, stage_.settingsFile(), desk_->checkedInEntries(), stage_.environment().localTime(),
        stage_.folder().records.mirror());
    // On failure the held file and the loaded pool have not been touched, so the draw continues
    // with the list in memory.
    if (!done.replaced) {
        tell(done.problem);
        return;
    }
    const std::string listPath =
        pathOf(QDir(run).filePath(QString::fromUtf8(settings::files::candidateList)));
    std::optional<platform::ExclusiveFile>& candidateFile = stage_.folder().candidateList;
    if (candidateFile) {
        // Closed explicitly, because the assignment below would let go of the old file only after
        // lockAndLoadList() had already tried to lock the list.
        candidateFile->close();
    }
    core::DrawSession& session = stage_.session();
    // Emptied before loading, so that no entry of the former list can remain in the draw.
    session.pool.clear();
    candidateFile = event::lockAndLoadList(listPath, session.pool, stage_.folder().records);
    // Counts the reloaded pool rather than the desk's entries, so the operator sees how many will
    // really take part.
    QString text = QStringLiteral("参与名单已换成已签到的 %1 人。").arg(session.pool.count());
    if (!done.keptAs.isEmpty()) {
        text += QStringLiteral("\n原来的名单保存为 %1。").arg(done.keptAs);
    }
    tell(text);
}

} // namespace stage
