#pragma once
// The font sizes every window of the program draws with.

namespace toolkit {

// Sizes outside this range cannot be drawn sensibly: a size of 0 or less is refused by the
// font system, a huge one would need glyph images of gigabytes.
inline constexpr int kSmallestPointSize = 1;
inline constexpr int kLargestPointSize = 1000;

} // namespace toolkit
