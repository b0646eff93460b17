#pragma once
// Where the stage keeps its event, decided once before the stage starts:
//   1. the directory named on the command line (`quorvane RUNDIR`; the restart after 软件初始化
//      names it too, so the new instance stays in the same event);
//   2. for the installed program (its package data beside it, ../share/quorvane), an event
//      folder in the user's documents, laid out from the package's template on first use;
//   3. otherwise the program's own directory: a portable folder or build/run.
// Plain Qt Core, no widgets.
#include <QString>
#include <QStringList>

namespace launch {

enum class RunDirectorySource { Given, EventFolder, Portable };

struct RunDirectoryChoice {
    QString path; // absolute
    RunDirectorySource source = RunDirectorySource::Portable;
    QString error; // set when the command line cannot be followed; nothing else is then set
    QString templateDirectory; // EventFolder: the package's files for a new event folder
};

// The event folder's name in the user's documents: what the operator looks for in the file
// manager.
inline constexpr char eventFolderName[] = "Quorvane 抽奖";

// `arguments` are the command line's arguments after the program name, Qt's own options
// already taken out.
RunDirectoryChoice chooseRunDirectory(const QStringList& arguments,
                                      const QString& executableDirectory,
                                      const QString& documentsDirectory);

// The package's template of a new event folder, relative to the executable's directory.
QString installedTemplateDirectory(const QString& executableDirectory);

enum class EventFolderState { Existing, Created, Failed };

// Lays out `folder` from `templateDirectory` unless it exists. The copy is made under a
// hidden name beside it and renamed into place, so that a folder of this name is always
// complete: an interrupted first start leaves no half-filled event behind. An existing
// folder is never touched.
EventFolderState prepareEventFolder(const QString& folder, const QString& templateDirectory);

// What the operator is told once, when the event folder has just been laid out: where it is
// and which file holds the participants.
QString firstStartMessage(const QString& folder);
inline constexpr char firstStartTitle[] = "抽奖活动文件夹";

} // namespace launch
