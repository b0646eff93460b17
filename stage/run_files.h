#pragma once
// The names of the files the stage keeps in the run directory (UTF-8).
#include <string_view>

namespace screen::files {

inline constexpr std::string_view instanceLock = "config.ini";
inline constexpr std::string_view settings = "peizhi.a";
inline constexpr std::string_view candidateList = "抽奖号码库.txt";
inline constexpr std::string_view background = "底图.jpg";
inline constexpr std::string_view soundDirectory = "wav";
inline constexpr std::string_view music = "wav/bjyy.mp3";
inline constexpr std::string_view startEnglish = "wav/start.jpg";
inline constexpr std::string_view stopEnglish = "wav/stop.jpg";
inline constexpr std::string_view startChinese = "wav/kaishi.jpg";
inline constexpr std::string_view stopChinese = "wav/tingzhi.jpg";
inline constexpr std::string_view prizePictureDirectory = "奖品图片";

} // namespace screen::files
