#pragma once
// Resetting the run directory for a new event: the records go, the background picture is set
// aside, and peizhi.a is rewritten with only the prize and draw settings.
#include "core/draw_session.h"
#include "core/stage.h"

#include <string>

namespace event {

class EventMirror;

// The new peizhi.a's first form: [zbt], the quotas, the names, the per-draw counts, the two
// titles; CR LF between lines, none after the last. Texts are GBK, written unchanged.
std::string initializationTemplate(const core::DrawSession& session, const std::string& mainTitle,
                                   const std::string& subtitle);

// Deletes 进度.a, 抽奖结果.txt, peizhi.a and 底图_bak.jpg, moves 底图.jpg to 底图_bak.jpg,
// writes the template and then the option keys, all in one commit. The audit log is closed
// and kept as 历史抽奖记录/`auditHistoryName`; the next start begins a new one. When the commit
// fails nothing changed, and the result says why. The run directory's `mirror`, if any, is
// brought up to date after the commit.
core::SaveResult initializeRunDirectory(const std::string& runDirectory,
                                        const core::DrawSession& session,
                                        const std::string& mainTitle, const std::string& subtitle,
                                        const std::string& auditHistoryName,
                                        EventMirror* mirror = nullptr);

} // namespace event
