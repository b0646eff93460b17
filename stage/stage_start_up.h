#pragma once
// The stage's start-up, from the instance lock to the title file: the event's files read into
// the controls, the list loaded under a splash (a preload has read it meanwhile), the resume
// offered.
#include <memory>

namespace stage {

class ListPreload;
class SplashWindow;
class StageWindow;

enum class StartOutcome { Ready, EndProgram };

class StageStartUp {
  public:
    // Takes over `preload` when it reads the event's candidate list; otherwise starts reading
    // the list on a thread of its own.
    StageStartUp(StageWindow& stage, std::unique_ptr<ListPreload> preload);
    ~StageStartUp();
    StageStartUp(const StageStartUp&) = delete;
    StageStartUp& operator=(const StageStartUp&) = delete;

    // EndProgram when a second instance or a missing candidate list ends the program.
    StartOutcome run();

  private:
    bool openCandidateList();
    void loadSettingsIntoControls();
    void loadPool();
    void offerResume();
    void applyTitleFile();

    StageWindow& stage_;
    std::unique_ptr<ListPreload> listPreload_;
    SplashWindow* splash_ = nullptr;
};

} // namespace stage
