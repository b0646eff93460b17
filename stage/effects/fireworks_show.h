#pragma once
// The built-in fireworks: shells rise from the bottom, burst into stars that spread, slow down,
// fall and fade, leaving trails. Three styles, numbered as the animations they stand for:
// 1 peonies in many colours, 2 willows of golden rain with long trails, 3 rings, crossettes
// and strobing stars. Bursts stay in the upper part and at the sides, and the stars are small
// and see-through, so the winners in the middle of the stage stay readable.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSize>
#include <array>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

class QPainter;

namespace effects {

class FireworksShow {
  public:
    FireworksShow(int style, std::uint32_t seed);

    int style() const { return style_; }
    void setArea(const QSize& area) { area_ = area; }

    // Moves everything on by `seconds` (long pauses count as one short step) and launches new
    // shells at the style's rhythm.
    void advance(double seconds);
    // Draws the stars; everything else stays untouched (transparent on a clear surface).
    void paint(QPainter& painter) const;
    // Where the last state draws: the union of every burst's bounds.
    QRegion drawnRegion() const;
    std::size_t starCount() const;

  private:
    static constexpr int kMaxTrail = 18;

    enum class Kind { Shell, Star, Comet, Strobe, Glitter };

    struct Star {
        Kind kind = Kind::Star;
        QPointF position;
        QPointF velocity;
        QColor colour;
        QColor fadeColour; // the colour late in its life (golden rain turns orange)
        double age = 0;
        double life = 1;
        double drag = 0;    // fraction of speed lost per second
        double gravity = 0; // pixels per second²
        double brightness = 1;
        int trailLength = 0;
        double trailInterval = 1.0 / 60; // seconds between two trail points
        double sinceTrailPoint = 0;
        std::array<QPointF, kMaxTrail> trail{}; // newest first
        int trailUsed = 0;
    };

    struct Burst {
        std::vector<Star> stars;
        QRect bounds;
    };

    double unit() const; // one hundredth of the area's height: the show's length scale
    double uniform(double low, double high);
    QPointF sphereDirection();
    QColor pickColour();

    void launch(double startHeightShare);
    void explode(const Star& shell);
    void peony(const QPointF& centre, double scale, std::vector<Star>& out);
    void willow(const QPointF& centre, double scale, std::vector<Star>& out);
    void ringOrCrossette(const QPointF& centre, double scale, std::vector<Star>& out);
    void split(const Star& comet, std::vector<Star>& out);
    void step(Star& star, double seconds);
    void updateBounds(Burst& burst) const;
    const QImage& sprite(const QColor& colour) const;

    int style_;
    QSize area_;
    std::mt19937 random_;
    std::vector<Burst> bursts_;
    double untilLaunch_ = 0;
    int shellsLaunched_ = 0;
    mutable std::unordered_map<QRgb, QImage> sprites_;
};

} // namespace effects
