// The Moon's map: bright cratered highlands, the dark maria of the near side (centred on
// longitude 0, which faces Earth), and the rayed craters Tycho and Copernicus; 8-bit palette.
#include <array>
#include <cmath>

#include "Generators.h"
#include "Surface.h"

namespace orbelia::tools {
namespace {

constexpr int kWidth = 512, kHeight = 256;
constexpr double kHighlandAlbedo = 0.64, kMareAlbedo = 0.30;
constexpr double kMareSpread = 1.5;

// Selenographic centre (east longitude) and extent of the maria, degrees of arc.
constexpr std::array<Patch, 23> kMaria{{
    {18, 303, 20, 26, 0.92},      // Oceanus Procellarum
    {4, 305, 14, 16, 0.9},        // Oceanus Procellarum, south
    {35, 318, 14, 12, 0.85},      // Oceanus Procellarum, north
    {33, 344, 16, 12, 0.95},      // Mare Imbrium
    {28, 17.5, 9, 9, 0.95},       // Mare Serenitatis
    {8.5, 31.4, 12, 8.5, 0.95},   // Mare Tranquillitatis
    {17, 59, 7, 6, 0.97},         // Mare Crisium
    {-7.8, 51.3, 8, 10, 0.9},     // Mare Fecunditatis
    {-15.2, 35.5, 5, 5, 0.9},     // Mare Nectaris
    {-21.3, 343.4, 10, 8, 0.85},  // Mare Nubium
    {-24.4, 321.4, 5, 5, 0.9},    // Mare Humorum
    {56, 1.4, 20, 3.0, 0.7},      // Mare Frigoris
    {13.3, 3.6, 4, 3, 0.8},       // Mare Vaporum
    {7.5, 329, 7, 5, 0.8},        // Mare Insularum
    {-10, 337, 5, 4, 0.8},        // Mare Cognitum
    {2, 1, 3, 2, 0.7},            // Sinus Medii
    {45, 335, 4, 3, 0.8},         // Sinus Iridum
    {27.3, 148, 4, 4, 0.85},      // Mare Moscoviense (far side)
    {-20, 265, 4, 4, 0.7},        // Mare Orientale
    {13.3, 86.5, 4, 4, 0.6},      // Mare Marginis
    {-2, 87, 4, 4, 0.7},          // Mare Smythii
    {-47, 93, 7, 6, 0.5},         // Mare Australe
    {-53, 191, 34, 20, 0.22},     // South Pole-Aitken basin, only slightly darker
}};

// Young craters with bright ray systems: Tycho, Copernicus, Kepler, Aristarchus.
constexpr std::array<NamedCrater, 4> kRayed{{{-43.3, 348.8, 1.4, 0.26},
                                             {9.6, 339.9, 1.6, 0.2},
                                             {8.1, 322.0, 0.7, 0.16},
                                             {23.7, 312.6, 0.8, 0.3}}};

Palette lunarPalette() {
  // A slightly warm grey ramp: index = brightness.
  Palette p{};
  for (int i = 0; i < 256; ++i) {
    p[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(std::lround(i * 0.985)),
            static_cast<std::uint8_t>(std::lround(i * 0.955))};
  }
  return p;
}

}  // namespace

IndexedMap makeMoon() {
  Rng rng(0x300E);
  const Noise3 terrain(0x300F), edges(0x3010);
  ScalarMap mare(kWidth, kHeight, 0.0);
  ScalarMap albedo(kWidth, kHeight, 0.0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const SurfacePoint p = surfacePoint(x, y, kWidth, kHeight);
      const double e = 2.0 * edges.fbm(p.dir * 7.0, 5);
      double m = 0;
      for (const Patch& patch : kMaria) {
        // The table gives each mare's core; the lava spread wider, up to the ragged edge.
        const Patch spread{patch.latDeg, patch.lonDeg, patch.halfWidthDeg * kMareSpread,
                           patch.halfHeightDeg * kMareSpread, patch.strength};
        m = std::fmax(m, patchWeight(p, spread, e));
      }
      m *= 0.85 + 0.15 * edges.fbm(p.dir * 20.0, 3);
      mare.at(x, y) = m;
      const double texture = 0.05 * terrain.fbm(p.dir * 8.0, 5);
      albedo.at(x, y) = kHighlandAlbedo + (kMareAlbedo - kHighlandAlbedo) * m + texture;
    }
  }
  // Maria are younger than the highlands: far fewer craters on them.
  auto sparseOnMaria = [&](const SurfacePoint& p) {
    const int x = static_cast<int>(p.lonDeg / 360.0 * kWidth) % kWidth;
    const int y = std::min(kHeight - 1, static_cast<int>((90.0 - p.latDeg) / 180.0 * kHeight));
    return 1.0 - 0.75 * mare.at(x, y);
  };
  const CraterStyle style{4200, 0.3, 8.0, 1.9, 0.14, 0.05, 0.03, 0.05};
  paintCraters(albedo, rng, style, sparseOnMaria);
  for (const NamedCrater& c : kRayed) paintCrater(albedo, rng, style, c);

  IndexedMap out{IndexImage(kWidth, kHeight), lunarPalette()};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      out.image.at(x, y) = static_cast<std::uint8_t>(std::lround(clamp01(albedo.at(x, y)) * 255.0));
    }
  }
  return out;
}

}  // namespace orbelia::tools
