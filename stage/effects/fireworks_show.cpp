/*
 * Simulates a fireworks show star by star and paints it. Each call of advance moves time on: it
 * launches shells, moves and ages the stars, turns a shell at its peak into a burst in the pattern
 * of style_, and drops what has burnt out. paint, drawnRegion and starCount only read the state
 * that advance left in bursts_. Speeds and burst sizes are multiples of unit(), so they scale with
 * the height of area_, and the random numbers all come from random_, seeded once in the
 * constructor.
 */
#include "fireworks_show.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace effects {
namespace {

constexpr double kLongestStep = 0.05; // seconds; a stalled frame does not make stars jump
constexpr double kRiseGravity = 100;  // in units (a hundredth of the height) per second²
constexpr double kTopAlpha = 0.85;    // stars never cover the stage completely
constexpr int kStarSprite = 14;
constexpr int kSmallSprite = 6;

const std::array<QColor, 9> kPalette = {
    QColor(255, 70, 70),   QColor(255, 150, 40),  QColor(255, 215, 90),
    QColor(90, 255, 120),  QColor(80, 220, 255),  QColor(100, 130, 255),
    QColor(205, 100, 255), QColor(255, 110, 200), QColor(255, 245, 225)};
const QColor kGold(255, 200, 90);
const QColor kEmber(255, 110, 40);
const QColor kWhite(255, 250, 240);

QColor mix(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Screen y grows downwards, so a positive angle turns clockwise: (1, 0) by a quarter turn becomes
// (0, 1), straight down.
QPointF rotated(const QPointF& point, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {point.x() * c - point.y() * s, point.x() * s + point.y() * c};
}

} // namespace

FireworksShow::FireworksShow(int style, std::uint32_t seed) : style_(style), random_(seed) {}

// A hundredth of the height, but at least one pixel: 10.8 at a height of 1080, 1 at a height of
// 50.
double FireworksShow::unit() const {
    return std::max(1.0, area_.height() / 100.0);
}

// The upper bound is left out, so int(uniform(130, 180)) gives 130 to 179.
double FireworksShow::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

QColor FireworksShow::pickColour() {
    return kPalette[std::uniform_int_distribution<std::size_t>(0, kPalette.size() - 1)(random_)];
}

// A shell rises to a burst point in the upper part of the stage, more often at the sides than
// in the middle (where it bursts higher). `progress` starts it part of the way up.
void FireworksShow::launch(double progress) {
    const double width = area_.width();
    const double height = area_.height();
    double x = 0;
    double apex = 0;
    // Golden rain hangs down a long way, so it bursts higher.
    const double lower = style_ == 2 ? 0.8 : 1.0;
    if (uniform(0, 1) < 0.65) {
        const double side = uniform(0.05, 0.32);
        x = width * (uniform(0, 1) < 0.5 ? side : 1 - side);
        apex = height * uniform(0.06, 0.26) * lower;
    } else {
        x = width * uniform(0.32, 0.68);
        apex = height * uniform(0.05, 0.16) * lower;
    }
    const double gravity = kRiseGravity * unit();
    // apex is counted from the top. At height 1000 and apex 200, progress 0 starts at 1000, the
    // bottom edge, and progress 0.85 at 1000 - 800 * 0.85 = 320.
    const double startY = height - (height - apex) * progress;
    Star shell;
    shell.kind = Kind::Shell;
    shell.position = {x + uniform(-3, 3) * unit(), startY};
    // The speed sqrt(2 * gravity * distance) is the one that gravity alone brings to zero at the
    // apex, where advance bursts the shell. With gravity 1000 and 120 to climb it is about 490
    // upwards.
    shell.velocity = {uniform(-2, 2) * unit(), -std::sqrt(2 * gravity * (startY - apex))};
    shell.colour = kGold;
    shell.fadeColour = kGold;
    // Longer than any climb, which takes under 1.5 seconds, so a shell does not age out before it
    // bursts.
    shell.life = 10;
    shell.gravity = gravity;
    shell.trailLength = 8;
    shell.brightness = 0.7;
    Burst burst;
    burst.stars.push_back(shell);
    bursts_.push_back(std::move(burst));
    ++shellsLaunched_;
}

void FireworksShow::explode(const Star& shell) {
    // Bursts above the middle of the stage are smaller, to keep clear of the winners.
    const double scale = std::abs(shell.position.x() / area_.width() - 0.5) < 0.18 ? 0.75 : 1.0;
    Burst burst;
    switch (style_) {
    case 2:
        willow(shell.position, scale, burst.stars);
        break;
    case 3:
        ringOrCrossette(shell.position, scale, burst.stars);
        break;
    default:
        peony(shell.position, scale, burst.stars);
        break;
    }
    bursts_.push_back(std::move(burst));
}

// A direction on the unit sphere, seen from the side: directions crowd towards the rim.
QPointF FireworksShow::sphereDirection() {
    // An even z and an even angle spread points evenly over a sphere. Dropping z leaves a length
    // of r: half of all z lie within 0.5 of zero, and those give r above 0.86.
    const double z = uniform(-1, 1);
    const double phi = uniform(0, 2 * std::numbers::pi);
    const double r = std::sqrt(1 - z * z);
    return {r * std::cos(phi), r * std::sin(phi)};
}

// Stars thrown in every direction of a sphere, seen from the side: denser at the rim.
void FireworksShow::peony(const QPointF& centre, double scale, std::vector<Star>& out) {
    const int count = int(uniform(130, 180));
    const QColor outer = pickColour();
    const QColor inner = uniform(0, 1) < 0.35 ? pickColour() : outer;
    const double drag = 1.7;
    // With drag a star covers speed / drag in all, so the factor drag makes 20 to 26 the burst's
    // radius in units, gravity aside: at unit 10 and scale 1, 200 to 260 pixels. The other
    // patterns set their speeds the same way.
    const double speed = uniform(20, 26) * scale * unit() * drag;
    for (int i = 0; i < count; ++i) {
        Star star;
        star.position = centre;
        star.velocity = sphereDirection() * speed * uniform(0.9, 1);
        star.colour = i % 2 ? outer : inner;
        star.fadeColour = star.colour;
        star.life = uniform(1.5, 2.1);
        star.drag = drag;
        star.gravity = 10 * unit();
        star.trailLength = 7;
        out.push_back(star);
    }
}

// Slow golden stars with long trails that droop and hang like willow branches.
void FireworksShow::willow(const QPointF& centre, double scale, std::vector<Star>& out) {
    const int count = int(uniform(80, 110));
    const double drag = 1.8;
    const double speed = uniform(15, 19) * scale * unit() * drag;
    for (int i = 0; i < count; ++i) {
        Star star;
        star.position = centre;
        star.velocity = sphereDirection() * speed * uniform(0.85, 1);
        star.colour = kGold;
        star.fadeColour = kEmber;
        star.life = uniform(2.4, 3.0);
        star.drag = drag;
        // Falling speed settles near gravity / drag: 16 / 1.8 is about 8.9 units a second, against
        // 5.9 for the peony, hence the droop.
        star.gravity = 16 * unit();
        star.trailLength = kMaxTrail;
        star.trailInterval = 0.045;
        out.push_back(star);
    }
}

// In turn: a tilted ring with a small centre, a crossette whose comets split into crosses, and
// a ring of strobing white stars.
void FireworksShow::ringOrCrossette(const QPointF& centre, double scale, std::vector<Star>& out) {
    // Read when the shell bursts, not when it was launched: 4 shells so far give the crossette, 5
    // the strobes, 6 the ring.
    const int kind = shellsLaunched_ % 3;
    if (kind == 1) {
        const int count = int(uniform(14, 19));
        const double drag = 1.6;
        const double speed = 13 * scale * unit() * drag;
        const double turn = uniform(0, 2 * std::numbers::pi);
        for (int i = 0; i < count; ++i) {
            Star comet;
            comet.kind = Kind::Comet;
            comet.position = centre;
            // The comets stand at even angles from a random turn. 2 * pi * i is a double before it
            // is divided by count, so no integer division cuts it to zero.
            comet.velocity =
                rotated({speed * uniform(0.85, 1), 0}, turn + 2 * std::numbers::pi * i / count);
            comet.colour = kWhite;
            comet.fadeColour = kWhite;
            comet.life = uniform(0.6, 0.8);
            comet.drag = drag;
            comet.gravity = 8 * unit();
            comet.trailLength = 9;
            out.push_back(comet);
        }
        return;
    }
    const bool strobe = kind == 2;
    const int count = strobe ? int(uniform(44, 56)) : int(uniform(64, 80));
    const QColor colour = strobe ? kWhite : pickColour();
    const double drag = 2.0;
    const double speed = uniform(17, 22) * scale * unit() * drag;
    const double squeeze = uniform(0.35, 1);
    const double tilt = uniform(0, std::numbers::pi);
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        Star star;
        star.kind = strobe ? Kind::Strobe : Kind::Star;
        star.position = centre;
        // The circle is squeezed first and tilted after; the other way round the ellipse would lie
        // level each time.
        star.velocity = rotated({std::cos(angle), squeeze * std::sin(angle)}, tilt) * speed;
        star.colour = colour;
        star.fadeColour = colour;
        star.life = strobe ? uniform(1.6, 2.2) : uniform(1.4, 1.8);
        star.drag = drag;
        star.gravity = 8 * unit();
        star.trailLength = 4;
        out.push_back(star);
    }
    if (!strobe) {
        const QColor pistil = pickColour();
        for (int i = 0; i < 20; ++i) {
            Star star;
            star.position = centre;
            star.velocity = rotated({7 * scale * unit() * drag * uniform(0.6, 1), 0},
                                    uniform(0, 2 * std::numbers::pi));
            star.colour = pistil;
            star.fadeColour = pistil;
            star.life = uniform(1.0, 1.4);
            star.drag = drag;
            star.gravity = 8 * unit();
            star.trailLength = 3;
            out.push_back(star);
        }
    }
}

// A crossette's comet ends in four stars flying off crosswise.
void FireworksShow::split(const Star& comet, std::vector<Star>& out) {
    const double drag = 2.2;
    const double speed = 8 * unit() * drag;
    const double heading = std::atan2(comet.velocity.y(), comet.velocity.x());
    const QColor colour = kPalette[std::size_t(shellsLaunched_) % kPalette.size()];
    for (int i = 0; i < 4; ++i) {
        Star star;
        star.position = comet.position;
        // The four stars leave at 45, 135, 225 and 315 degrees to the comet's heading, on top of
        // 30% of its velocity, so the cross drifts on along its path.
        star.velocity = comet.velocity * 0.3 + rotated({speed, 0}, heading + std::numbers::pi / 4 +
                                                                       i * std::numbers::pi / 2);
        star.colour = colour;
        star.fadeColour = colour;
        star.life = uniform(0.8, 1.1);
        star.drag = drag;
        star.gravity = 9 * unit();
        star.trailLength = 5;
        out.push_back(star);
    }
}

// Adds the trail point before moving the star, so a fresh trail[0] is where the star was and not
// where it is now.
void FireworksShow::step(Star& star, double seconds) {
    star.sinceTrailPoint += seconds;
    if (star.trailLength > 0 && star.sinceTrailPoint >= star.trailInterval) {
        // Shifts the points one place towards the old end and drops the last. Source and target
        // overlap, so the copy must run backwards: with trailLength 4, places 0 to 2 go to 1 to 3.
        std::copy_backward(star.trail.begin(), star.trail.begin() + star.trailLength - 1,
                           star.trail.begin() + star.trailLength);
        star.trail[0] = star.position;
        star.trailUsed = std::min(star.trailUsed + 1, star.trailLength);
        star.sinceTrailPoint = 0;
    }
    star.age += seconds;
    // The exponential makes drag independent of the frame rate: two steps of 0.02 slow a star as
    // much as one of 0.04.
    star.velocity *= std::exp(-star.drag * seconds);
    star.velocity.ry() += star.gravity * seconds;
    star.position += star.velocity * seconds;

    const double share = std::clamp(star.age / star.life, 0.0, 1.0);
    switch (star.kind) {
    case Kind::Shell:
        star.brightness = uniform(0.5, 0.8);
        break;
    case Kind::Glitter:
        star.brightness = 1 - share;
        break;
    case Kind::Strobe:
        star.brightness = (1 - share * share) * (star.age < 0.4 || uniform(0, 1) < 0.45 ? 1 : 0.08);
        break;
    case Kind::Star:
    case Kind::Comet:
        // Fades with the square of the share, 0.75 at half the life, and flickers in the last 35%.
        star.brightness = (1 - share * share) * (share > 0.65 ? uniform(0.45, 1) : 1);
        break;
    }
}

void FireworksShow::advance(double seconds) {
    // Also keeps explode from dividing by a width of zero.
    if (area_.isEmpty()) {
        return;
    }
    // A gap of 0.3 seconds moves the show by 0.05 only; a negative one leaves it standing still.
    const double dt = std::clamp(seconds, 0.0, kLongestStep);
    if (shellsLaunched_ == 0) {
        // The show opens with a burst almost at once instead of an empty sky.
        launch(0.85);
        launch(0.4);
        untilLaunch_ = 0.6;
    }
    untilLaunch_ -= dt;
    if (untilLaunch_ <= 0) {
        launch(0);
        if (style_ == 1 && uniform(0, 1) < 0.3) {
            launch(0);
        }
        untilLaunch_ = style_ == 2 ? uniform(0.6, 1.0) : uniform(0.35, 0.7);
    }

    // explode appends to bursts_, which would break the loop over it, so the shells are collected
    // and burst afterwards. born does the same for burst.stars.
    std::vector<Star> explodeAt;
    for (Burst& burst : bursts_) {
        std::vector<Star> born;
        for (Star& star : burst.stars) {
            step(star, dt);
            // A vertical speed of zero or more means the shell no longer climbs. Setting its age
            // to its life marks it for the erase below.
            if (star.kind == Kind::Shell && star.velocity.y() >= 0) {
                explodeAt.push_back(star);
                star.age = star.life;
            } else if (star.kind == Kind::Comet && star.age >= star.life) {
                split(star, born);
            } else if (style_ == 2 && star.kind == Kind::Star && uniform(0, 1) < 2 * dt) {
                // The chance 2 * dt gives each star about two sparks a second at any frame rate:
                // 3.2% at a step of 0.016.
                Star glitter;
                glitter.kind = Kind::Glitter;
                glitter.position = star.position;
                glitter.velocity = star.velocity * 0.2;
                glitter.colour = kWhite;
                glitter.fadeColour = kWhite;
                glitter.life = uniform(0.25, 0.5);
                glitter.drag = 3;
                glitter.gravity = 4 * unit();
                born.push_back(glitter);
            }
        }
        std::erase_if(burst.stars, [](const Star& star) { return star.age >= star.life; });
        burst.stars.insert(burst.stars.end(), born.begin(), born.end());
    }
    // An empty burst would leave updateBounds with its starting values, so these go before the
    // bounds are taken.
    std::erase_if(bursts_, [](const Burst& burst) { return burst.stars.empty(); });
    for (const Star& shell : explodeAt) {
        explode(shell);
    }
    // Comes last so that the bounds cover the bursts just added by explode, which paint will draw.
    for (Burst& burst : bursts_) {
        updateBounds(burst);
    }
}

void FireworksShow::updateBounds(Burst& burst) const {
    double left = 1e9;
    double top = 1e9;
    double right = -1e9;
    double bottom = -1e9;
    const auto include = [&](const QPointF& point) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    };
    for (const Star& star : burst.stars) {
        include(star.position);
        for (int i = 0; i < star.trailUsed; ++i) {
            include(star.trail[i]);
        }
    }
    // Half the largest glow, 7, and 2 pixels more: a lone star at x 100.4 gives 91 to 110.
    const int margin = kStarSprite / 2 + 2;
    burst.bounds = QRect(QPoint(int(std::floor(left)) - margin, int(std::floor(top)) - margin),
                         QPoint(int(std::ceil(right)) + margin, int(std::ceil(bottom)) + margin));
}

QRegion FireworksShow::drawnRegion() const {
    QRegion region;
    for (const Burst& burst : bursts_) {
        region += burst.bounds;
    }
    return region;
}

std::size_t FireworksShow::starCount() const {
    std::size_t count = 0;
    for (const Burst& burst : bursts_) {
        count += burst.stars.size();
    }
    return count;
}

// A soft round glow with a pale core, made once per colour.
const QImage& FireworksShow::sprite(const QColor& colour) const {
    // Colours equal in 8-bit RGB share one picture; brightness is no part of the key, as paint
    // sets it by opacity.
    const QRgb key = colour.rgb();
    auto found = sprites_.find(key);
    if (found != sprites_.end()) {
        return found->second;
    }
    QImage image(kStarSprite, kStarSprite, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle(kStarSprite / 2.0, kStarSprite / 2.0);
    QRadialGradient glow(middle, kStarSprite / 2.0);
    QColor core = mix(colour, Qt::white, 0.6);
    QColor halo = colour;
    glow.setColorAt(0, core);
    halo.setAlpha(220);
    glow.setColorAt(0.3, halo);
    halo.setAlpha(70);
    glow.setColorAt(0.6, halo);
    halo.setAlpha(0);
    glow.setColorAt(1, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(middle, kStarSprite / 2.0, kStarSprite / 2.0);
    // The painter must let go of the image before it is moved into the map.
    painter.end();
    return sprites_.emplace(key, std::move(image)).first->second;
}

void FireworksShow::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Burst& burst : bursts_) {
        for (const Star& star : burst.stars) {
            const double alpha = kTopAlpha * star.brightness;
            if (alpha < 0.02) {
                continue;
            }
            const double share = std::clamp(star.age / star.life, 0.0, 1.0);
            // Golden rain darkens in a few steps, so few glows need drawing.
            const QColor colour = star.fadeColour == star.colour ? star.colour
                                                                 : mix(star.colour, star.fadeColour,
                                                                       std::floor(share * 4) / 4);
            QPointF from = star.position;
            for (int i = 0; i < star.trailUsed; ++i) {
                QColor segment = colour;
                // The trail gets fainter from the star outwards: with 3 points the last factor is
                // 0.75, 0.5 and 0.25.
                segment.setAlphaF(float(alpha * 0.6 * (1 - double(i + 1) / (star.trailUsed + 1))));
                painter.setPen(QPen(segment, star.kind == Kind::Shell ? 2.0 : 1.5));
                painter.drawLine(from, star.trail[i]);
                from = star.trail[i];
            }
            painter.setOpacity(alpha);
            const bool small = star.kind == Kind::Glitter || star.kind == Kind::Shell;
            const int size = small ? kSmallSprite : kStarSprite;
            painter.drawImage(
                QRectF(star.position - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)),
                sprite(colour));
            // Back to full for the next star's trail, whose pens carry their own alpha.
            painter.setOpacity(1);
        }
    }
    painter.restore();
}

} // namespace effects
