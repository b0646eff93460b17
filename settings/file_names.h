#pragma once
// The names of the files an event keeps in its run directory (UTF-8), each spelled here only.
#include <string_view>

namespace settings::files {

inline constexpr std::string_view instanceLock = "config.ini";
inline constexpr std::string_view settingsFile = "peizhi.a";
inline constexpr std::string_view candidateList = "抽奖号码库.txt";
inline constexpr std::string_view results = "抽奖结果.txt";
inline constexpr std::string_view progress = "进度.a";
inline constexpr std::string_view auditLog = "抽奖审计.jsonl";
inline constexpr std::string_view checkInRecord = "签到记录.txt";
inline constexpr std::string_view checkInPhones = "签到设备.txt";
inline constexpr std::string_view nonWinners = "未中奖名单.txt";
inline constexpr std::string_view background = "底图.jpg";
inline constexpr std::string_view backgroundBackup = "底图_bak.jpg";
inline constexpr std::string_view soundDirectory = "wav";
inline constexpr std::string_view music = "wav/bjyy.mp3";
inline constexpr std::string_view startEnglish = "wav/start.jpg";
inline constexpr std::string_view stopEnglish = "wav/stop.jpg";
inline constexpr std::string_view startChinese = "wav/kaishi.jpg";
inline constexpr std::string_view stopChinese = "wav/tingzhi.jpg";
inline constexpr std::string_view prizePictureDirectory = "奖品图片";
inline constexpr std::string_view frameLog = "帧日志.txt";
// The title file is looked for in the working directory, not the run directory.
inline constexpr std::string_view titleFile = "cjini.txt";

} // namespace settings::files
