#pragma once
// 开始签到 and 结束签到 on stage: the wall over the stage, the pages' server for the phones,
// the desk's check-in of the operator's console, and at the end the choice whether only the
// checked-in entries take part. The wall's state is kept in peizhi.a, so that a restart
// during check-in comes back to it.
#include "checkin/checkin_desk.h"
#include "checkin/checkin_server.h"
#include "settings/stored_values.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace stage {

class CheckInWall;
class StageWindow;
class WinnersCode;

class CheckInController : public QObject {
    Q_OBJECT
  public:
    explicit CheckInController(StageWindow& stage);
    ~CheckInController() override;

    bool isOpen() const { return desk_ != nullptr; }
    void open();
    // Asks whether only the checked-in entries take part, and closes the wall (Cancel keeps
    // it open).
    void close();
    // Start-up: the wall again when it was open at the last exit.
    void reopenAfterRestart();

    // The winners page alone, for the hall to follow the draw on their phones, while the wall
    // is closed (with the wall open it runs anyway). Kept in peizhi.a for the next start.
    void setWinnersPage(bool on);
    bool winnersPage() const { return winnersPage_; }
    // 中奖名单二维码: the winners page's code on the stage while that page runs alone (never
    // the wall's page). Kept in peizhi.a.
    void setWinnersCode(bool on);
    bool winnersCode() const { return winnersCode_; }

    // 签到地址…: the operator picks the address phones reach the pages at, among the
    // laptop's, or the automatic one; running pages move to it at once.
    void chooseAddress();

    // The console's 签到 field (现场).
    checkin::Answer checkInAtDesk(const QString& typed);
    // How often a phone's text found nobody or several since check-in opened (or restarted).
    std::uint64_t phoneMisses() const { return desk_ ? desk_->phoneMisses() : 0; }
    // What the console says about the pages: their address and whether they run; empty when
    // no page runs.
    QString serverState() const { return serverState_; }

  signals:
    void changed();

  private:
    bool start();
    // The pages' server for the desk (none: the winners page alone), and the console's line
    // about it. Returns the pages' address, empty when no phone can reach them.
    QString startServer(checkin::CheckInDesk* desk);
    // The pages for the wall, or the winners page alone, and the wall's code of their address.
    void startPages();
    // The wall's frame log, when 帧日志 asks for one; it ends with the wall.
    void logWallFrames();
    // The winners page's code on the stage, when it is asked for and that page runs alone.
    void showWinnersCode();
    void stop();
    void refresh();
    void followMask();
    void publishWinners();
    bool eventHasDrawn() const;
    void replaceList();

    StageWindow& stage_;
    // The server's threads use the desk and the desk the log: declared in this order, they
    // are destroyed server first.
    std::optional<checkin::CheckInLog> log_;
    std::optional<checkin::CheckInLog> phones_;
    std::unique_ptr<checkin::CheckInDesk> desk_;
    std::unique_ptr<checkin::CheckInServer> server_;
    QPointer<CheckInWall> wall_;
    QPointer<WinnersCode> winnersCodeShown_;
    QString winnersUrl_; // the winners page's address, empty when no phone can reach it
    bool winnersCode_ = false;
    QTimer ticker_;
    std::uint64_t shownVersion_ = 0;
    std::string wallMasking_; // the masking the wall's names were shown with
    std::string publishedResults_;
    QString serverState_;
    bool winnersPage_ = false;
    std::optional<settings::StoredMask> shownMask_; // the masking the desk's answers follow
};

} // namespace stage
