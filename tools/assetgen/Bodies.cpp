// Procedural maps of the Sun, and of Jupiter and Saturn for the properties dialog's pictures.
// Latitudes are planetographic degrees (north +), longitudes degrees east from the left edge.
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "Generators.h"
#include "Surface.h"

namespace orbelia::tools {
namespace {

constexpr int kSmallWidth = 512, kSmallHeight = 256;
constexpr int kLargeWidth = 1024, kLargeHeight = 512;

// A colour at a latitude; a band profile interpolates between neighbouring stops.
struct BandStop {
  double latDeg;
  Colour colour;
};

Colour bandColour(std::span<const BandStop> stops, double latDeg) {
  if (latDeg >= stops.front().latDeg) return stops.front().colour;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (latDeg >= stops[i].latDeg) {
      const double t = (stops[i - 1].latDeg - latDeg) / (stops[i - 1].latDeg - stops[i].latDeg);
      return mix(stops[i - 1].colour, stops[i].colour, smoothstep(0, 1, t));
    }
  }
  return stops.back().colour;
}

// Squashes noise space north-south so features stretch east-west, as in zonal winds.
Vec3 zonal(Vec3 dir, double eastWestScale, double northSouthScale) {
  return {dir.x * eastWestScale, dir.y * northSouthScale, dir.z * eastWestScale};
}

}  // namespace

RgbImage makeSun() {
  const Noise3 granules(0x5011), cells(0x5012), spots(0x5013);
  const Colour deep = rgb255(236, 128, 22), bright = rgb255(255, 226, 120);
  const Colour umbra = rgb255(110, 40, 8), penumbra = rgb255(200, 100, 22);
  // Sunspots sit in the activity belts, 5..30 degrees either side of the equator.
  static constexpr std::array<Patch, 6> kSpots{{{16, 40, 2.2, 1.8, 1},
                                                {12, 48, 1.2, 1.0, 1},
                                                {-18, 150, 2.6, 2.0, 1},
                                                {-14, 165, 1.4, 1.2, 1},
                                                {22, 260, 1.8, 1.5, 1},
                                                {-10, 310, 1.5, 1.2, 1}}};
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    const double granulation = granules.turbulence(p.dir * 48.0, 3);
    const double supergranulation = cells.fbm(p.dir * 9.0, 3);
    double t = 0.55 + 0.9 * (granulation - 0.25) + 0.35 * supergranulation;
    Colour c = mix(deep, bright, clamp01(t));
    const double e = spots.fbm(p.dir * 30.0, 3);
    for (const Patch& s : kSpots) {
      const Patch outer{s.latDeg, s.lonDeg, s.halfWidthDeg * 2.2, s.halfHeightDeg * 2.2, 0.75};
      c = mix(c, penumbra, patchWeight(p, outer, e));
      c = mix(c, umbra, patchWeight(p, s, e));
    }
    return c;
  });
}

RgbImage makeJupiter() {
  const Noise3 shear(0x1717), eddies(0x1718), storms(0x1719);
  // From north to south: polar region, NNTB, NTZ, NTB, NTrZ, NEB, EZ, SEB, STrZ, STB, STZ, SSTB.
  static const std::array<BandStop, 30> kBands{{
      {90, rgb255(138, 130, 122)},    {60, rgb255(152, 141, 126)},
      {52, rgb255(190, 176, 156)},    {47, rgb255(160, 136, 112)},
      {43, rgb255(202, 188, 166)},    {37, rgb255(208, 193, 170)},
      {33, rgb255(168, 128, 96)},     {27, rgb255(160, 116, 86)},
      {24.5, rgb255(226, 214, 192)},  {18.5, rgb255(230, 216, 196)},
      {17, rgb255(160, 100, 68)},     {8.5, rgb255(148, 94, 68)},
      {7, rgb255(232, 216, 188)},     {0, rgb255(238, 220, 180)},
      {-6, rgb255(234, 218, 190)},    {-7.5, rgb255(164, 108, 78)},
      {-12, rgb255(186, 136, 100)},   {-18, rgb255(156, 100, 72)},
      {-19.5, rgb255(232, 220, 200)}, {-26, rgb255(228, 216, 196)},
      {-27.5, rgb255(176, 140, 110)}, {-32, rgb255(170, 134, 104)},
      {-33.5, rgb255(220, 208, 188)}, {-40, rgb255(214, 200, 180)},
      {-42, rgb255(170, 146, 120)},   {-46, rgb255(176, 150, 126)},
      {-48.5, rgb255(200, 186, 166)}, {-55, rgb255(178, 164, 146)},
      {-62, rgb255(150, 140, 128)},   {-90, rgb255(138, 130, 122)},
  }};
  const Colour spotCore = rgb255(200, 96, 62), spotRim = rgb255(220, 150, 110);
  const Colour hollow = rgb255(230, 216, 194), oval = rgb255(246, 242, 232);
  const Colour festoon = rgb255(112, 108, 118);
  // The Great Red Spot at 22 S, about 14 degrees of longitude by 10 of latitude.
  const Patch redSpot{-22.0, 100.0, 7.0, 5.0, 1.0};
  const Patch spotHollow{-21.5, 101.0, 11.0, 7.0, 0.9};
  static constexpr std::array<Patch, 5> kOvals{{{-33.0, 160, 2.4, 1.8, 0.8},  // Oval BA
                                                {-41.0, 30, 1.5, 1.1, 0.9},
                                                {-41.0, 220, 1.5, 1.1, 0.9},
                                                {-41.0, 300, 1.3, 1.0, 0.9},
                                                {40.0, 250, 1.3, 1.0, 0.7}}};
  return renderMap(kLargeWidth, kLargeHeight, [&](const SurfacePoint& p) {
    // Latitude displaced by stretched noise: wavy band edges, long streaks and small eddies.
    const double wave = shear.fbm(zonal(p.dir, 3.0, 22.0), 5);
    const double streak = eddies.fbm(zonal(p.dir, 12.0, 90.0), 4);
    Colour c = bandColour(kBands, p.latDeg + 4.5 * wave + 1.1 * streak);
    const double detail = eddies.fbm(zonal(p.dir, 20.0, 70.0) + Vec3{11, 3, 5}, 4);
    c = c * (1.0 + 0.12 * detail);
    // Mottled polar regions.
    const double polar = smoothstep(45, 65, std::fabs(p.latDeg));
    c = c * (1.0 + polar * 0.12 * storms.fbm(p.dir * 14.0, 4));
    const double e = storms.fbm(p.dir * 25.0, 3);
    c = mix(c, hollow, patchWeight(p, spotHollow, e * 0.5));
    const double core = patchWeight(p, redSpot, e * 0.3);
    c = mix(c, mix(spotRim, spotCore, smoothstep(0.3, 1.0, core + 0.2 * detail)),
            smoothstep(0, 0.35, core));
    for (const Patch& o : kOvals) c = mix(c, oval, patchWeight(p, o, e * 0.4));
    // Festoons: blue-grey plumes trailing south-west from the NEB's southern edge, irregularly
    // spaced.
    const double shift = 14.0 * storms.fbm(Vec3{p.lonDeg / 40.0, 0.5, 0.5}, 2);
    const double phase = std::remainder(p.lonDeg + shift + 2.5 * (p.latDeg - 7.0), 36.0);
    const double plume =
        std::exp(-std::pow(phase / 2.6, 2)) * std::exp(-std::pow((p.latDeg - 5.5) / 2.0, 2));
    return mix(c, festoon, clamp01(0.4 * plume * (0.6 + detail)));
  });
}

RgbImage makeSaturn() {
  const Noise3 shear(0x5A7E), detail(0x5A7F);
  // Pale gold: bright equatorial zone, soft tan belts, greyer towards the poles.
  static const std::array<BandStop, 18> kBands{{
      {90, rgb255(168, 160, 130)},
      {75, rgb255(186, 168, 124)},
      {60, rgb255(206, 186, 138)},
      {47, rgb255(216, 196, 146)},
      {38, rgb255(198, 174, 124)},
      {30, rgb255(222, 200, 150)},
      {22, rgb255(202, 176, 124)},
      {14, rgb255(234, 214, 164)},
      {0, rgb255(240, 222, 172)},
      {-14, rgb255(234, 214, 164)},
      {-22, rgb255(202, 176, 124)},
      {-30, rgb255(222, 200, 150)},
      {-38, rgb255(198, 174, 124)},
      {-47, rgb255(216, 196, 146)},
      {-60, rgb255(206, 186, 138)},
      {-70, rgb255(196, 178, 132)},
      {-80, rgb255(182, 166, 126)},
      {-90, rgb255(172, 160, 128)},
  }};
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    const double wave = shear.fbm(zonal(p.dir, 3.0, 18.0), 4);
    Colour c = bandColour(kBands, p.latDeg + 1.2 * wave);
    return c * (1.0 + 0.035 * detail.fbm(zonal(p.dir, 10.0, 50.0), 3));
  });
}

}  // namespace orbelia::tools
