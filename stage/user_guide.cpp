/*
 * Finds the guide on disk and hands it to an opener passed in as a function, so that the desktop
 * can be replaced by another one; a message with the path appears when either step fails.
 */
#include "user_guide.h"

#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace stage {

namespace {

const QString kGuideName = QStringLiteral("operator-guide.zh-CN.md");

} // namespace

bool openGuideWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString userGuidePath(const QString& programDirectory) {
    const QDir program(programDirectory);
    const QString beside = program.filePath(QStringLiteral("docs/") + kGuideName);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // QDir::filePath returns an absolute path as it stands and joins a relative one to the
    // program's folder; cleanPath then folds away any ".." in the result.
    return QDir::cleanPath(program.filePath(QStringLiteral(QUORVANE_INSTALLED_GUIDE)));
}

void openUserGuide(toolkit::QtPrompt& prompt, const QString& programDirectory,
                   const OpenGuide& open) {
    const QString path = QDir::toNativeSeparators(userGuidePath(programDirectory));
    QString text;
    if (!QFileInfo::exists(path)) {
        text = QStringLiteral("找不到使用说明。安装的程序把它放在：\n%1").arg(path);
    } else if (!open(path)) {
        text = QStringLiteral("没有能打开使用说明的程序。使用说明在：\n%1").arg(path);
    } else {
        return;
    }
    prompt.ask(toolkit::toGbk(text), toolkit::gbkFromUtf8("使用说明"), core::Buttons::Ok,
               core::Icon::Information);
}

} // namespace stage
