/*
 * Looks for traces of a draw in three records, one after another, and stops at the first that
 * shows one. Each test sees the whole file as text, and the audit log is parsed only when the
 * other two show nothing.
 */
#include "draw_started.h"

#include "audit_log.h"
#include "core/result_lines.h"
#include "platform/files.h"
#include "settings/file_names.h"

#include <optional>
#include <string_view>

namespace event {
namespace {

// What `test` says of the record's bytes: false when the record does not exist, true when it
// exists and cannot be read.
template <typename Test>
bool recordSays(const std::string& runDirectory, std::string_view name, Test test) {
    const std::string path = platform::joinPath(runDirectory, name);
    if (!platform::fileExists(path)) {
        return false;
    }
    const std::optional<std::string> bytes = platform::readFile(path);
    // An unreadable record answers true before `test` could touch missing bytes. Example: a
    // progress file holding only "\r\n" is read, has no other character, and answers false.
    return !bytes || test(*bytes);
}

} // namespace

bool drawStarted(const std::string& runDirectory) {
    namespace files = settings::files;
    return recordSays(runDirectory, files::progress,
                      [](const std::string& progress) {
                          return progress.find_first_not_of(" \t\r\n") != std::string::npos;
                      }) ||
           recordSays(runDirectory, files::results,
                      [](const std::string& results) {
                          return results.find(core::kWinnerSeparator) != std::string::npos;
                      }) ||
           recordSays(runDirectory, files::auditLog,
                      [](const std::string& log) { return AuditLog(log).batchCount() > 0; });
}

} // namespace event
