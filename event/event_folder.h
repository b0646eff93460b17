#pragma once
// One event's folder as a front end holds it while it runs: the settings file, the draw
// session, the records and audit log that every commit goes through, the instance lock and the
// candidate list's lock.
#include "core/draw_session.h"
#include "event/record_files.h"
#include "platform/exclusive_file.h"
#include "settings/settings_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace event {

struct EventFolder {
    explicit EventFolder(std::string directory);
    EventFolder(const EventFolder&) = delete;
    EventFolder& operator=(const EventFolder&) = delete;

    // A file of the folder by its name.
    std::string file(std::string_view name) const;

    std::string directory;
    settings::SettingsFile settings;
    core::DrawSession session;
    event::RecordFiles records; // writes through `settings`
    std::optional<platform::ExclusiveFile> instanceLock;
    // Held for as long as the pool stands for the list's file.
    std::optional<platform::ExclusiveFile> candidateList;
};

} // namespace event
