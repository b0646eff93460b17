#pragma once
// 显示名单指纹: the candidate list's fingerprint shown large over the stage until a click or a
// key.
namespace screen {

class StageWindow;

void showListFingerprint(StageWindow& stage);

} // namespace screen
