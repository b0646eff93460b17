#pragma once
// 显示名单指纹: the candidate list's fingerprint shown large over the stage until a click or a
// key.
namespace stage {

class StageWindow;

void showListFingerprint(StageWindow& stage);

} // namespace stage
