#pragma once
// 打开活动文件夹…: another event folder (a mirror on a USB stick, say) opened in place of this
// one. The program leaves as 退出 leaves (the same question about the progress), then starts
// again on the chosen folder, which offers the usual resume.
namespace stage {

class StageWindow;

void openEventFolder(StageWindow& stage);

} // namespace stage
