// Ring images seen face-on, centred, the image's edge at the disk's outer radius.
// Saturn: the real radial structure (C, B, Cassini division, A, Encke gap) as colour and alpha.
// Uranus: the ten narrow rings from 6 to epsilon as thin grey circles.
#include <array>
#include <cmath>
#include <span>

#include "Generators.h"
#include "Noise.h"
#include "Surface.h"

namespace orbelia::tools {
namespace {

// The ring disk's outer radius in scene units and Saturn's radius; one Saturn radius is
// 0.941 units, so the A ring's outer edge (2.267 Saturn radii = 2.133 units) meets the
// image's edge (2.135 units) and the C ring's inner edge lies just outside the disk's hole.
constexpr double kSaturnOuterUnits = 2.135;
constexpr double kSaturnRadiusUnits = 0.941;

struct RingSample {
  double alpha;  // 0..1, optical depth as opacity
  Colour colour;
};

struct RingZone {
  double innerRs;  // Saturn radii
  double outerRs;
  double alphaInner;
  double alphaOuter;
  Colour colourInner;
  Colour colourOuter;
  double rippleAmplitude;  // fine ringlet structure, fraction of alpha
};

// Radii in Saturn radii (60,268 km).
const std::array<RingZone, 9> kSaturnZones{{
    {1.239, 1.400, 0.12, 0.16, rgb255(132, 120, 104), rgb255(146, 132, 112), 0.35},  // C ring
    {1.400, 1.420, 0.30, 0.30, rgb255(156, 140, 118), rgb255(156, 140, 118), 0.1},   // C plateaus
    {1.420, 1.470, 0.16, 0.20, rgb255(146, 132, 112), rgb255(150, 136, 116), 0.35},
    {1.470, 1.495, 0.34, 0.34, rgb255(162, 146, 122), rgb255(162, 146, 122), 0.1},
    {1.495, 1.526, 0.20, 0.26, rgb255(150, 136, 116), rgb255(160, 144, 120), 0.3},
    {1.526, 1.640, 0.62, 0.90, rgb255(200, 178, 142), rgb255(222, 202, 166), 0.15},  // B ring
    {1.640, 1.951, 0.94, 0.86, rgb255(228, 210, 176), rgb255(220, 202, 168), 0.08},
    {1.960, 2.025, 0.03, 0.03, rgb255(128, 118, 106), rgb255(128, 118, 106), 0.3},   // Cassini div.
    {2.025, 2.267, 0.62, 0.50, rgb255(204, 188, 158), rgb255(196, 182, 154), 0.12},  // A ring
}};
constexpr double kEnckeInnerRs = 2.209, kEnckeOuterRs = 2.219;

// Deterministic fine structure: a sum of sines with seeded wave numbers and phases.
class Ripples {
 public:
  explicit Ripples(std::uint64_t seed) {
    Rng rng(seed);
    for (Wave& w : waves_)
      w = {rng.uniform(60, 900), rng.uniform(0, 6.2831853), rng.uniform(0.3, 1)};
  }
  double at(double r) const {
    double sum = 0, norm = 0;
    for (const Wave& w : waves_) {
      sum += w.weight * std::sin(w.k * r + w.phase);
      norm += w.weight;
    }
    return sum / norm;
  }

 private:
  struct Wave {
    double k, phase, weight;
  };
  std::array<Wave, 12> waves_{};
};

RingSample saturnRingAt(double rs, const Ripples& ripples) {
  if (rs >= kEnckeInnerRs && rs < kEnckeOuterRs) return {0, {}};
  for (const RingZone& z : kSaturnZones) {
    if (rs >= z.innerRs && rs < z.outerRs) {
      const double t = (rs - z.innerRs) / (z.outerRs - z.innerRs);
      const double a = z.alphaInner + (z.alphaOuter - z.alphaInner) * t;
      const double ripple = 1 + z.rippleAmplitude * ripples.at(rs);
      return {clamp01(a * ripple), mix(z.colourInner, z.colourOuter, t) * (0.96 + 0.04 * ripple)};
    }
  }
  return {0, {}};
}

// Nearest ring colour, for transparent pixels: keeps filtered edges from darkening.
Colour saturnEdgeColour(double rs) {
  if (rs < kSaturnZones.front().innerRs) return kSaturnZones.front().colourInner;
  return kSaturnZones.back().colourOuter;
}

// The Uranian rings' real radii (Uranus radii, 25,559 km) squeezed linearly into the band of
// the image between 0.835 and 0.975 of its half-width, inside the disk's annulus (0.818..1).
constexpr double kUranusInnerRu = 1.637, kUranusOuterRu = 2.001;
constexpr double kUranusImageInner = 0.835, kUranusImageOuter = 0.975;

struct ThinRing {
  double radiusRu;
  double widthPx;
  double grey;  // 0..1 at full coverage
};

constexpr std::array<ThinRing, 10> kUranianRings{{
    {1.637, 0.8, 0.45},  // 6
    {1.652, 0.8, 0.45},  // 5
    {1.666, 0.8, 0.5},   // 4
    {1.750, 1.0, 0.6},   // alpha
    {1.786, 1.0, 0.6},   // beta
    {1.846, 0.8, 0.4},   // eta
    {1.863, 0.9, 0.62},  // gamma
    {1.890, 1.0, 0.66},  // delta
    {1.957, 0.7, 0.3},   // lambda
    {2.001, 2.2, 0.92},  // epsilon, the widest and brightest
}};

}  // namespace

RgbaImage makeSaturnRings() {
  constexpr int kSize = 512, kSub = 4;
  const Ripples ripples(0x5A71);
  RgbaImage image(kSize, kSize);
  const double half = kSize / 2.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Average over kSub x kSub samples: alpha-weighted colour and coverage.
      double alpha = 0;
      Colour premul{};
      double centreRs = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const double px = x + (sx + 0.5) / kSub - half, py = y + (sy + 0.5) / kSub - half;
          const double rs = std::hypot(px, py) / half * kSaturnOuterUnits / kSaturnRadiusUnits;
          const RingSample s = saturnRingAt(rs, ripples);
          alpha += s.alpha;
          premul = premul + s.colour * s.alpha;
          centreRs += rs;
        }
      }
      alpha /= kSub * kSub;
      centreRs /= kSub * kSub;
      const Colour c =
          alpha > 0 ? premul * (1.0 / (alpha * kSub * kSub)) : saturnEdgeColour(centreRs);
      const Rgb8 rgb = toRgb8(c);
      image.at(x, y) = {rgb.r, rgb.g, rgb.b, static_cast<std::uint8_t>(std::lround(alpha * 255.0))};
    }
  }
  return image;
}

IndexImage makeUranianRings() {
  constexpr int kSize = 256, kSub = 8;
  IndexImage image(kSize, kSize);
  const double half = kSize / 2.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double grey = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const double rPx = std::hypot(x + (sx + 0.5) / kSub - half, y + (sy + 0.5) / kSub - half);
          double g = 0;
          for (const ThinRing& ring : kUranianRings) {
            const double t = (ring.radiusRu - kUranusInnerRu) / (kUranusOuterRu - kUranusInnerRu);
            const double ringPx =
                half * (kUranusImageInner + t * (kUranusImageOuter - kUranusImageInner));
            if (std::fabs(rPx - ringPx) < ring.widthPx / 2) g = std::fmax(g, ring.grey);
          }
          grey += g;
        }
      }
      image.at(x, y) = static_cast<std::uint8_t>(std::lround(grey / (kSub * kSub) * 255.0));
    }
  }
  return image;
}

}  // namespace orbelia::tools
