#pragma once
// 显示名单指纹: the candidate list's fingerprint shown large over the stage until a click or a
// key.
#include "event/audit_log.h"

class QWidget;

namespace stage {

// Over `stage`, with text sized for a screen `screenHeight` pixels high.
void showListFingerprint(QWidget& stage, const event::AuditLog& log, int screenHeight);

} // namespace stage
