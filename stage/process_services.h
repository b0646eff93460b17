#pragma once
// What the stage asks of the system around it: the local time for the dated results copy,
// opening a document, starting a program, ending the event loop. The program uses the real
// ones; tests pass their own, so that nothing is started and the test's loop runs on.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace stage {

using LocalClock = std::function<QDateTime()>;
// Starts `program` with `arguments` in `workingDirectory` without waiting for it; true when it
// started.
using StartProgram = std::function<bool(const QString& program, const QStringList& arguments,
                                        const QString& workingDirectory)>;
using EndProgram = std::function<void(int exitCode)>;
// Opens a document with the desktop's default program, without waiting for it.
using OpenDocument = std::function<void(const QString& path)>;

QDateTime systemLocalTime();
bool startDetachedProgram(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory);
void endEventLoop(int exitCode);
void openWithDesktop(const QString& path);

} // namespace stage
