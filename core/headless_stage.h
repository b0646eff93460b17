#pragma once
// A stage without a screen: it keeps the winners label's text and nothing else. Timers are
// not run (the caller drives the cycle by hand) and there are no fireworks.
#include "stage.h"

#include <string>

namespace core {

class HeadlessStage : public Stage {
  public:
    void setWinnersText(const std::string& text) override { winnersText = text; }
    void setWinnersVisible(bool) override {}
    void fitWinnersHeight(int) override {}
    void setCongratulationText(const std::string&) override {}
    void setCongratulationVisible(bool) override {}
    void showProgress(const std::string&) override {}
    void showStopButton(bool) override {}
    void focusStartButton() override {}
    void raiseDrawControls() override {}
    bool backgroundMusicOn() const override { return false; }
    void openFireworks() override {}
    void closeFireworks() override {}
    bool fireworksOpen() const override { return false; }
    void scheduleFrame(int) override {}
    void armAutoStop(int) override {}
    void disarmAutoStop() override {}
    void scheduleFireworksEnd(int) override {}
    void cancelFireworksEnd() override {}
    void quitAtOnce() override {}

    std::string winnersText;
};

} // namespace core
