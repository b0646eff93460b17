/*
 * Sets up one event's folder; `directory` must stay declared before `settings`, and both before
 * `records`, because each initialiser uses the earlier members.
 */
#include "event_folder.h"

#include "platform/files.h"
#include "settings/file_names.h"

namespace event {

EventFolder::EventFolder(std::string folder)
    : directory(std::move(folder)),
      settings(platform::joinPath(directory, settings::files::settingsFile)),
      records(directory, settings) {}

std::string EventFolder::file(std::string_view name) const {
    return platform::joinPath(directory, name);
}

} // namespace event
