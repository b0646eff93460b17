#pragma once
// 使用说明: the operator's guide (docs/operator-guide.zh-CN.md and its pictures in docs/guide/).
// The package installs it in the program's documentation folder; a build or a portable folder
// keeps it in docs/ beside the program.
#include <QString>
#include <functional>

namespace toolkit {
class QtPrompt;
}

namespace stage {

// Opens a document in the desktop's program for it; false when none would.
using OpenGuide = std::function<bool(const QString& path)>;
bool openGuideWithDesktop(const QString& path);

// The guide beside the program in `programDirectory`, else the installed one; the installed
// path when neither exists.
QString userGuidePath(const QString& programDirectory);

// The guide opened; when it is missing or nothing opens it, a message says where it is.
void openUserGuide(toolkit::QtPrompt& prompt, const QString& programDirectory,
                   const OpenGuide& open = openGuideWithDesktop);

} // namespace stage
