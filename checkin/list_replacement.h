#pragma once
// 结束签到 with 是 (and quorvane-draw --close-checkin): the candidate list becomes the
// checked-in entries, as 导入参与名单… replaces it: the old list kept under a dated name,
// the new one written in GB18030 with CR LF. Both, and the wall's state in peizhi.a, land
// in one commit. The caller reloads the list and records the load in the audit log.
#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

namespace event {
class EventMirror;
}
namespace settings {
class SettingsFile;
}

namespace checkin {

struct ListReplacement {
    bool replaced = false;
    QString keptAs;  // the dated name of the old list, empty when there was none
    QString problem; // why nothing changed
};

// The run directory's `mirror`, if any, is brought up to date after the commit.
ListReplacement replaceListWithCheckedIn(const QString& runDirectory,
                                         settings::SettingsFile& settings,
                                         const std::vector<std::string>& entries,
                                         const QDateTime& now,
                                         event::EventMirror* mirror = nullptr);

} // namespace checkin
