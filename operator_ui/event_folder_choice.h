#pragma once
// 打开活动文件夹…: another event folder (a mirror on a USB stick, say) to open in place of this
// one. The program then leaves as 退出 leaves (the same question about the progress) and starts
// again on the chosen folder, which offers the usual resume.
#include "toolkit/qt_prompt.h"

#include <QString>
#include <optional>

namespace operator_ui {

// The folder the operator chose, once it is another event folder than `current`; nothing when
// the operator cancelled or was told why the folder will not do.
std::optional<QString> chooseEventFolder(toolkit::QtPrompt& prompt, const QString& current);

} // namespace operator_ui
