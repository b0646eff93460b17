/*
 * Pure functions that turn stored or design measurements into pixels and point sizes. Integer
 * rules compute in 64 bits and clamp to int where the result could exceed it, while the scale
 * rules work in doubles and limit the value before converting.
 */
#include "layout_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stage {

namespace {

int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Division rounding toward minus infinity, for negative coordinates too.
std::int64_t floorDivide(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    // C++ division truncates toward zero, so an inexact negative result is one too high: -7 / 2
    // gives -3, corrected to -4.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        --quotient;
    }
    return quotient;
}

} // namespace

int scaledCoordinate(std::int64_t stored, std::int64_t current, std::int64_t saved) {
    if (saved <= 0) {
        return clampToInt(stored);
    }
    return clampToInt(floorDivide(stored * current, saved));
}

int centredLeft(int windowWidth, int width) {
    // W / 2 − width / 2 = (W − width) / 2, truncated toward zero.
    return static_cast<int>((static_cast<std::int64_t>(windowWidth) - width) / 2);
}

int titleHeight(int pointSize) {
    return clampToInt(static_cast<std::int64_t>(pointSize) * 18 / 10);
}

int winnersHeight(int pointSize, int perDrawNow) {
    return clampToInt(static_cast<std::int64_t>(pointSize) * 2 * perDrawNow);
}

DesignScale designScale(int width, int height) {
    DesignScale scale;
    scale.across = std::max(width, 0) / double(kDesignWidth);
    scale.down = std::max(height, 0) / double(kDesignHeight);
    // For 1920 × 1080, across is 1.875 and down is 1.40625, so sizes takes 1.40625.
    scale.sizes = std::min(scale.across, scale.down);
    return scale;
}

int scaledLength(int design, double factor) {
    const double length = double(design) * factor;
    // Clamped while still a double, because converting an out-of-range double to int is undefined.
    return static_cast<int>(std::clamp(length, 0.0, double(std::numeric_limits<int>::max())));
}

int scaledPointSize(int design, double factor) {
    // A 20 point font at 1.40625 is 28.125, giving 28; the cap keeps the rounded value within int.
    return std::max(1, static_cast<int>(std::lround(std::min(double(design) * factor, 1e6))));
}

int scaleInThousandths(double factor) {
    return static_cast<int>(std::lround(std::clamp(factor, 0.0, 1e6) * 1000));
}

double scaleFromThousandths(std::int64_t thousandths) {
    return thousandths > 0 ? double(thousandths) / 1000 : 0;
}

} // namespace stage
