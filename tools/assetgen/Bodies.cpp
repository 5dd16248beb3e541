// Procedural maps of the Sun and the planets other than Earth, each from its own seed.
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

// A region painted with its own colour over the ground.
struct Feature {
  Patch patch;
  Colour colour;
};

// `roughness` scales the edge noise: 1 gives gently wavy outlines, 3 ragged ones.
Colour paintFeatures(Colour ground, const SurfacePoint& p, std::span<const Feature> features,
                     const Noise3& edge, double roughness) {
  const double e = roughness * edge.fbm(p.dir * 7.0, 5);
  const double inner = 0.75 + 0.25 * edge.fbm(p.dir * 23.0 + Vec3{3, 7, 1}, 3);
  for (const Feature& f : features) {
    const double w = patchWeight(p, f.patch, e) * inner;
    if (w > 0) ground = mix(ground, f.colour, clamp01(w));
  }
  return ground;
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

RgbImage makeMercury() {
  Rng rng(0x3E4C);
  const Noise3 terrain(0x3E4D);
  ScalarMap albedo(kSmallWidth, kSmallHeight, 0.0);
  for (int y = 0; y < albedo.height; ++y) {
    for (int x = 0; x < albedo.width; ++x) {
      const SurfacePoint p = surfacePoint(x, y, albedo.width, albedo.height);
      // Smooth plains show as broad slightly darker and brighter tracts.
      albedo.at(x, y) =
          0.46 + 0.07 * terrain.fbm(p.dir * 3.0, 5) + 0.03 * terrain.fbm(p.dir * 20.0, 3);
    }
  }
  const CraterStyle style{2600, 0.35, 14.0, 1.8, 0.16, 0.05, 0.03, 0.06};
  // Caloris basin, the largest, and a few young bright-rayed craters (Kuiper, Debussy, Hokusai).
  static constexpr std::array<NamedCrater, 4> kNamed{{{31.5, 170.2, 18.0, 0.0},
                                                      {-11.4, 328.6, 1.6, 0.16},
                                                      {-33.9, 347.6, 1.8, 0.2},
                                                      {57.8, 16.8, 2.2, 0.18}}};
  for (const NamedCrater& c : kNamed) paintCrater(albedo, rng, style, c);
  paintCraters(albedo, rng, style, nullptr);
  const Colour tint = rgb255(255, 242, 226);
  RgbImage image(albedo.width, albedo.height);
  for (int y = 0; y < albedo.height; ++y) {
    for (int x = 0; x < albedo.width; ++x) image.at(x, y) = toRgb8(tint * albedo.at(x, y));
  }
  return image;
}

RgbImage makeVenus() {
  const Noise3 swirl(0xE205), warp(0xE206);
  const Colour cream = rgb255(240, 226, 180), dusky = rgb255(212, 186, 130);
  const Colour collar = rgb255(250, 244, 220);
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    // Cloud streaks sheared by the fast zonal wind, warped once for swirls.
    const Vec3 w{warp.fbm(p.dir * 2.5, 3), warp.fbm(p.dir * 2.5 + Vec3{5, 1, 3}, 3), 0};
    const Vec3 q = zonal(p.dir, 2.0, 7.0) + w * 1.6;
    const double streaks = swirl.fbm(q, 5);
    // The sideways "Y": one dark equatorial band splitting into two arms towards +-35 degrees.
    const double armLat = 35.0 * smoothstep(40.0, 200.0, p.lonDeg);
    const double arm = std::exp(-std::pow((std::fabs(p.latDeg) - armLat) / 9.0, 2));
    const double darkness =
        clamp01(0.35 + 0.8 * streaks + 0.35 * arm * (1 - smoothstep(250, 340, p.lonDeg)));
    Colour c = mix(cream, dusky, darkness * 0.8);
    // Cold polar collars are brighter rings around 65 degrees.
    const double ring = std::exp(-std::pow((std::fabs(p.latDeg) - 65.0) / 6.0, 2));
    return mix(c, collar, 0.6 * ring);
  });
}

RgbImage makeMars() {
  const Noise3 ground(0x3A25), edges(0x3A26), caps(0x3A27), belt(0x3A28);
  const Colour ochre = rgb255(192, 106, 60), light = rgb255(216, 140, 86);
  const Colour dark = rgb255(98, 66, 50), ice = rgb255(246, 242, 236);
  // Classical dark albedo features, and the bright basins and plateaus.
  static constexpr std::array<Patch, 18> kDark{{
      {6, 69, 11, 13, 0.95},    // Syrtis Major
      {20, 66, 6, 9, 0.8},      // Syrtis Major, northern tip (Nilosyrtis)
      {-3, 3, 14, 6, 0.9},      // Sinus Meridiani
      {-9, 28, 24, 6, 0.85},    // Sinus Sabaeus
      {-27, 25, 24, 8, 0.55},   // Pandorae Fretum, Noachis
      {-24, 322, 26, 11, 0.8},  // Mare Erythraeum
      {-6, 336, 7, 12, 0.75},   // Margaritifer Sinus
      {-16, 308, 12, 6, 0.65},  // Aurorae Sinus
      {-27, 275, 6, 5, 0.85},   // Solis Lacus
      {-31, 205, 28, 7, 0.8},   // Mare Sirenum
      {-22, 145, 28, 9, 0.85},  // Mare Cimmerium
      {-13, 105, 22, 9, 0.85},  // Mare Tyrrhenum
      {-20, 80, 10, 6, 0.65},   // Iapygia
      {47, 330, 16, 13, 0.9},   // Mare Acidalium
      {30, 332, 6, 9, 0.6},     // Niliacus Lacus
      {46, 112, 24, 11, 0.55},  // Utopia
      {-60, 190, 45, 7, 0.5},   // Mare Chronium / Australe
      {-60, 30, 30, 5, 0.4},    // Mare Australe, east
  }};
  static constexpr std::array<Patch, 6> kBright{{
      {-42, 70, 18, 13, 0.95},  // Hellas
      {-50, 316, 11, 9, 0.85},  // Argyre
      {5, 250, 32, 26, 0.55},   // Tharsis
      {20, 20, 24, 13, 0.55},   // Arabia Terra
      {24, 147, 15, 11, 0.45},  // Elysium
      {-5, 180, 18, 8, 0.35},   // Aeolis / Amazonis
  }};
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    const double mottling = ground.fbm(p.dir * 5.0, 6);
    Colour c = mix(ochre, light, clamp01(0.45 + 1.2 * mottling));
    // The southern highlands are broadly darker than the northern plains, in patches.
    const double highlands = std::exp(-std::pow((p.latDeg + 18) / 16.0, 2));
    c = mix(c, dark, clamp01(highlands * (0.1 + 0.45 * belt.fbm(p.dir * 3.0, 4))));
    // Each table entry raises a soft field; noise then carves it into ragged dark and bright
    // ground, so neighbouring features merge as they do on the planet.
    auto field = [&p](std::span<const Patch> patches) {
      double f = 0;
      for (const Patch& patch : patches) {
        const double d = patchDistance(p, patch);
        f = std::fmax(f, patch.strength * std::exp(-0.9 * d * d));
      }
      return f;
    };
    const double darkField = field(kDark), brightField = field(kBright);
    const double carve = 1.3 * edges.fbm(p.dir * 5.0, 6);
    c = mix(c, light, clamp01(0.4 * brightField + 0.5 * smoothstep(0.2, 0.6, brightField + carve)));
    c = mix(c, dark, clamp01(0.45 * darkField + 0.55 * smoothstep(0.2, 0.55, darkField + carve)));
    // Dark collar of dunes around the northern cap.
    const double collar =
        std::exp(-std::pow((p.latDeg - 71) / 4.5, 2)) * (0.5 + 0.8 * edges.fbm(p.dir * 8.0, 3));
    c = mix(c, dark, clamp01(0.5 * collar));
    // Polar caps: the northern one to about 80 N, the smaller southern one offset from the pole.
    const double capNoise = 3.0 * caps.fbm(p.dir * 12.0, 4);
    const double north = smoothstep(78.5, 80.5, p.latDeg + capNoise);
    const Vec3 southCentre = directionOf(-87, 315);
    const double southAngle =
        std::acos(std::fmin(1.0, dot(p.dir, southCentre))) * 180 / std::numbers::pi;
    const double south = 1 - smoothstep(5.0, 7.0, southAngle + capNoise);
    return mix(c, ice, std::fmax(north, south));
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

RgbImage makeUranus() {
  const Noise3 bands(0x0A25);
  const Colour cyan = rgb255(172, 222, 230), pale = rgb255(200, 236, 240);
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    const double faint =
        0.5 + 0.5 * std::sin(p.latDeg * 0.22) + 0.15 * bands.fbm(zonal(p.dir, 2.0, 12.0), 3);
    Colour c = mix(cyan, pale, 0.25 * faint);
    // A brighter polar hood, as seen around the sunlit pole.
    return mix(c, pale, 0.6 * smoothstep(-55, -80, p.latDeg));
  });
}

RgbImage makeNeptune() {
  const Noise3 shear(0x4E97), clouds(0x4E98);
  static const std::array<BandStop, 11> kBands{{
      {90, rgb255(72, 110, 206)},
      {50, rgb255(66, 104, 206)},
      {35, rgb255(56, 90, 196)},
      {20, rgb255(64, 102, 204)},
      {0, rgb255(50, 80, 182)},
      {-20, rgb255(62, 100, 204)},
      {-45, rgb255(78, 120, 216)},
      {-55, rgb255(60, 96, 196)},
      {-62, rgb255(42, 68, 160)},
      {-72, rgb255(54, 86, 182)},
      {-90, rgb255(72, 110, 206)},
  }};
  const Colour spot = rgb255(28, 46, 124), cirrus = rgb255(232, 240, 252);
  const Patch darkSpot{-20, 120, 12, 6.5, 1.0};
  const Patch smallSpot{-55, 250, 3.5, 2.5, 0.9};
  static constexpr std::array<Patch, 5> kCirrus{
      {{-27, 118, 8, 1.4, 0.85},  // companion of the dark spot
       {-42, 200, 7, 1.2, 0.8},   // "Scooter"
       {-55, 250, 1.2, 0.9, 0.8},
       {28, 40, 14, 1.0, 0.5},
       {32, 300, 10, 0.9, 0.45}}};
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    const double wave = shear.fbm(zonal(p.dir, 3.0, 16.0), 4);
    Colour c = bandColour(kBands, p.latDeg + 2.0 * wave);
    const double e = clouds.fbm(zonal(p.dir, 12.0, 40.0), 3);
    c = mix(c, spot, patchWeight(p, darkSpot, e * 0.3));
    c = mix(c, spot, patchWeight(p, smallSpot, e * 0.3));
    for (const Patch& s : kCirrus) c = mix(c, cirrus, patchWeight(p, s, e));
    return c;
  });
}

RgbImage makePluto() {
  const Noise3 ground(0x9170), edges(0x9171);
  const Colour tan = rgb255(196, 156, 114), ochre = rgb255(160, 118, 84);
  const Colour whale = rgb255(90, 48, 34), ice = rgb255(246, 238, 224), cap = rgb255(206, 188, 164);
  static const std::array<Feature, 7> kDark{{
      {{-3, 70, 38, 14, 0.9}, whale},   // Cthulhu Macula, the dark equatorial "whale"...
      {{-8, 118, 30, 16, 0.9}, whale},  // ...its broader eastern part
      {{2, 40, 14, 8, 0.8}, whale},     // ...and its western head
      {{-12, 246, 7, 6, 0.75}, whale},  // the chain of maculae beyond the heart
      {{-6, 268, 13, 8, 0.7}, whale},
      {{-10, 300, 10, 10, 0.7}, whale},
      {{-4, 330, 14, 6, 0.6}, whale},
  }};
  // Tombaugh Regio, the bright heart: Sputnik Planitia's smooth ice is its western lobe.
  static const std::array<Feature, 3> kHeart{{
      {{18, 178, 18, 26, 0.97}, ice},
      {{-14, 186, 10, 12, 0.9}, ice},  // the heart's point
      {{10, 203, 21, 21, 0.8}, ice},   // the eastern lobe
  }};
  return renderMap(kSmallWidth, kSmallHeight, [&](const SurfacePoint& p) {
    const double mottling = ground.fbm(p.dir * 6.0, 5);
    Colour c = mix(tan, ochre, clamp01(0.4 + 1.1 * mottling + 0.4 * smoothstep(30, 60, p.latDeg)));
    c = mix(c, cap, smoothstep(65, 80, p.latDeg));  // Lowell Regio, the lighter northern cap
    c = paintFeatures(c, p, kDark, edges, 2.4);
    return paintFeatures(c, p, kHeart, ground, 1.4);
  });
}

}  // namespace orbelia::tools
