#pragma once
// The arithmetic of the stage layout, apart from the widgets.
#include <cstdint>

namespace screen {

// A stored coordinate moved to the present screen: floor(stored × current ÷ saved), exact.
// A saved screen size of 0 or less (the program was never closed normally after a drag, or
// the key holds no number) gives no scale: the stored value is used unscaled.
int scaledCoordinate(std::int64_t stored, std::int64_t current, std::int64_t saved);

// The left that centres a control of `width` in `windowWidth`: trunc(W / 2 − width / 2).
int centredLeft(int windowWidth, int width);

// The title heights: the integer part of size × 1.8.
int titleHeight(int pointSize);

// The winners label after a font choice: (integer part of size × 2) × entries per draw.
int winnersHeight(int pointSize, int perDrawNow);

// Colours as the settings store them: red + 256 × green + 65536 × blue.
std::int64_t colourValue(int red, int green, int blue);

} // namespace screen
