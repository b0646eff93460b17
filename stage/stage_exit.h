#pragma once
// Leaving the program: the layout and the masking settings stored, the progress question, the
// dated copy of the results, the settings file enciphered again; then nothing of the program
// runs any more.
#include <string>

namespace stage {

class StageWindow;

class StageExit {
  public:
    explicit StageExit(StageWindow& stage);

    // False when the operator cancels or the records cannot be saved; otherwise the program
    // ends and nothing of it runs any more.
    bool requestExit();
    // The exit question was answered: the program is ending.
    bool decided() const { return decided_; }
    // The name of a dated copy of the results made now, in 历史抽奖记录.
    std::string datedResultsName() const;
    // No timer, scroll frame or fireworks tick runs from here on.
    void haltActivity();
    void endProgram();

  private:
    StageWindow& stage_;
    bool decided_ = false;
};

} // namespace stage
