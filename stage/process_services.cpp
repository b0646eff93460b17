/*
 * Stateless forwarders whose signatures fit the std::function types of the header.
 */
#include "process_services.h"

#include "results/exports.h"

#include <QCoreApplication>
#include <QProcess>

namespace stage {

QDateTime systemLocalTime() {
    return QDateTime::currentDateTime();
}

bool startDetachedProgram(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory) {
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void endEventLoop(int exitCode) {
    // Only asks the loop to end; code after the call still runs.
    QCoreApplication::exit(exitCode);
}

void openWithDesktop(const QString& path) {
    // Without the qualifier this would call itself.
    results::openWithDesktop(path);
}

} // namespace stage
