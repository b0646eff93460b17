#pragma once
// The settings panel's Save, as far as it concerns peizhi.a: the option keys in their order,
// then the level names with the duplicate rule.
#include "core/draw_session.h"
#include "settings_file.h"

#include <optional>
#include <string>
#include <vector>

namespace settings {

struct SavedNames {
    // The names for the level box, in level order, up to the first duplicate.
    std::vector<std::string> listed;
    // The level (0..7) whose name repeats an earlier one; the save stopped there.
    std::optional<int> duplicateLevel;
};

// Writes, one key at a time in section zbt: 自动停止, the eight quotas, 滚动速度, the eight
// per-draw counts, 是否允许重复, 奖品图片宽, 奖品图片高, 列1…列8, 烟花时间, 已抽取 and
// 已抽取多少人 (spaces as "+"), 中奖提示 and 抽奖等级提示 ("null" when empty).
void saveDrawOptions(SettingsFile& file, const core::DrawSession& session);

// Writes the level names in order (an empty name as an empty value) and stops at the first
// name equal to an earlier one, Latin letters compared without case.
SavedNames saveLevelNames(SettingsFile& file, const core::DrawSession& session);

// Whether two GBK names are equal with ASCII letters compared without case (a GBK trail byte
// is never folded).
bool sameLevelName(std::string_view a, std::string_view b);

} // namespace settings
