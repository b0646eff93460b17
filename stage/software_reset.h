#pragma once
// 软件初始化: the run directory made clean for a new event, then a new instance of the program
// in place of this one.
namespace stage {

class StageWindow;

void initializeSoftware(StageWindow& stage);

} // namespace stage
