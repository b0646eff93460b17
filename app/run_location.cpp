/*
 * Picks the directory the stage runs in and, for an installed program, fills it on first use. The
 * choice itself only looks at the file system and creates nothing; when its source is EventFolder,
 * the chosen path and template directory are what the preparing step takes. That step copies into
 * a staging directory and renames it at the end, and its result tells a newly created folder, for
 * which the first-start message is worded, from one already there.
 */
#include "run_location.h"

#include "settings/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace launch {

namespace {

// The package keeps the settings file of its template as peizhi.ini: lintian opens every
// *.a file in a package as a static library.
QString nameInEventFolder(const QString& templateName) {
    // The whole relative path is compared, so only a peizhi.ini at the top of the template is
    // renamed; one in a subdirectory would keep its name.
    const std::string_view settings = settings::files::settingsFile;
    return templateName == QLatin1String("peizhi.ini")
               ? QString::fromUtf8(settings.data(), qsizetype(settings.size()))
               : templateName;
}

bool copyTree(const QString& from, const QString& to) {
    QDir target(to);
    // Directories are listed as well as files, so that empty ones are copied too, and QFile::copy
    // would not create a missing one.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = nameInEventFolder(QDir(from).relativeFilePath(entry.filePath()));
        // QFile::copy does not overwrite, so the target has to start out empty. The first failure
        // ends the copy and leaves the partial tree for the caller to remove.
        const bool copied = entry.isDir()
                                ? target.mkpath(relative)
                                : QFile::copy(entry.filePath(), target.filePath(relative));
        if (!copied) {
            return false;
        }
    }
    return true;
}

} // namespace

QString installedTemplateDirectory(const QString& executableDirectory) {
    return QDir::cleanPath(executableDirectory + QLatin1Char('/') +
                           QStringLiteral(QUORVANE_INSTALLED_TEMPLATE));
}

RunDirectoryChoice chooseRunDirectory(const QStringList& arguments,
                                      const QString& executableDirectory,
                                      const QString& documentsDirectory) {
    RunDirectoryChoice choice;
    // Anything beginning with a dash is answered with the usage line, since Qt's own options are
    // already gone from the list.
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith('-'))) {
        choice.error = QStringLiteral("usage: quorvane [RUNDIR]");
        return choice;
    }
    if (arguments.size() == 1) {
        const QFileInfo given(arguments[0]);
        if (!given.isDir()) {
            choice.error = QStringLiteral("quorvane: %1 is not a directory").arg(arguments[0]);
            return choice;
        }
        // Made absolute so that the path still holds if the working directory changes later.
        choice.path = QDir::cleanPath(given.absoluteFilePath());
        choice.source = RunDirectorySource::Given;
        return choice;
    }
    const QString templateDirectory = installedTemplateDirectory(executableDirectory);
    // The template's presence beside the executable is what marks an installed program; a portable
    // folder lacks it and falls through to the last case.
    if (QFileInfo(templateDirectory).isDir()) {
        choice.path = QDir::cleanPath(documentsDirectory + QLatin1Char('/') +
                                      QString::fromUtf8(eventFolderName));
        choice.source = RunDirectorySource::EventFolder;
        choice.templateDirectory = templateDirectory;
        return choice;
    }
    choice.path = QDir::cleanPath(executableDirectory);
    choice.source = RunDirectorySource::Portable;
    return choice;
}

EventFolderState prepareEventFolder(const QString& folder, const QString& templateDirectory) {
    const QFileInfo target(folder);
    if (target.exists()) {
        return EventFolderState::Existing;
    }
    if (!QFileInfo(templateDirectory).isDir()) {
        return EventFolderState::Failed;
    }
    // The parent, usually the documents directory, may itself not exist yet; mkpath(".") creates
    // it with its ancestors.
    QDir parent = target.absoluteDir();
    if (!parent.mkpath(QStringLiteral("."))) {
        return EventFolderState::Failed;
    }
    // For a folder "Event" and process 4242 this is ".Event.part-4242". It lies in the same parent
    // so that the final rename moves a directory within one place and copies nothing, and the
    // process id keeps two simultaneous first starts apart.
    const QString staging = parent.filePath(QStringLiteral(".%1.part-%2")
                                                .arg(target.fileName())
                                                .arg(QCoreApplication::applicationPid()));
    QDir(staging).removeRecursively(); // left by an earlier process with the same id
    // mkdir fails if the name is still taken, so a leftover that could not be removed ends in
    // Failed instead of being mixed with the new copy.
    if (!parent.mkdir(staging) || !copyTree(templateDirectory, staging)) {
        QDir(staging).removeRecursively();
        return EventFolderState::Failed;
    }
    if (!parent.rename(staging, target.absoluteFilePath())) {
        QDir(staging).removeRecursively();
        // Another first start may have won the race; its folder is complete.
        return QFileInfo::exists(target.absoluteFilePath()) ? EventFolderState::Existing
                                                            : EventFolderState::Failed;
    }
    return EventFolderState::Created;
}

QString firstStartMessage(const QString& folder) {
    const std::string_view list = settings::files::candidateList;
    // Both texts go in with a single arg call, so a "%2" inside the folder's path is not mistaken
    // for a place marker.
    return QStringLiteral("已为本次抽奖活动建立文件夹：\n\n%1\n\n"
                          "参加抽奖的名单在这个文件夹的“%2”里，每行一个号码或姓名。"
                          "现在里面是一份示例名单：在舞台上单击右键，选“导入参与名单…”，"
                          "即可换成您自己的名单（Excel、CSV 或文本文件）；"
                          "也可以在活动前退出本程序，直接编辑这个文件。\n\n"
                          "奖项已预设了几个示例：在舞台上单击右键，选“奖项设置”即可修改。")
        .arg(QDir::toNativeSeparators(folder),
             QString::fromUtf8(list.data(), qsizetype(list.size())));
}

} // namespace launch
