#pragma once
// The arithmetic of the stage layout, apart from the widgets.
#include <cstdint>

namespace stage {

// A stored coordinate moved to the present screen: floor(stored × current ÷ saved), exact.
// A saved screen size of 0 or less (the program was never closed normally after a drag, or
// the key holds no number) gives no scale: the stored value is used unscaled.
int scaledCoordinate(std::int64_t stored, std::int64_t current, std::int64_t saved);

// The left that centres a control of `width` in `windowWidth`: trunc(W / 2 − width / 2).
int centredLeft(int windowWidth, int width);

// The title heights: the integer part of size × 1.8.
int titleHeight(int pointSize);

// The winners label after a font choice: (integer part of size × 2) × entries per draw. A
// cycle that starts sizes the label by its own rule, size × 1.8 per entry (QtStage::
// fitWinnersHeight): the two differ on purpose, each at its own moment.
int winnersHeight(int pointSize, int perDrawNow);

// 按屏幕排版: a stage laid out for its screen takes the design's 1024 × 768 places and sizes,
// places scaled across by W ÷ 1024 and down by H ÷ 768, sizes and fonts by the smaller of the
// two, so that nothing grows out of the screen.
struct DesignScale {
    double across = 1;
    double down = 1;
    double sizes = 1;
};
inline constexpr int kDesignWidth = 1024;
inline constexpr int kDesignHeight = 768;
DesignScale designScale(int width, int height);
// A design length or place scaled by a factor, truncated toward zero; at least 0.
int scaledLength(int design, double factor);
// A design font size in points scaled by a factor, rounded, at least 1.
int scaledPointSize(int design, double factor);
// The factor as the settings store it, in thousandths (1406 for 1.40625), and back; a stored
// value of 0 or less (or none) gives no factor.
int scaleInThousandths(double factor);
double scaleFromThousandths(std::int64_t thousandths);

} // namespace stage
