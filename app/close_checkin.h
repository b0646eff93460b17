#pragma once
// quorvane-draw --close-checkin RUNDIR: what 结束签到 answered with 是 does on stage, for
// scripts. Returns the exit code.
#include <string>

int closeCheckIn(const std::string& runDirectory);
