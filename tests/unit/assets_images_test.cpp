// The embedded images: each is present at its size and pixel format, and shows what it must
// (ring gaps, the HUD panel's corners and lines, the font grid, maps the right way round).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "assets/Assets.h"
#include "assets/HudFontMetrics.h"

namespace orbelia::assets {
namespace {

struct Rgba {
  int r, g, b, a;
};

std::uint32_t le32(std::span<const std::uint8_t> s, std::size_t at) {
  return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | static_cast<std::uint32_t>(s[at + 3]) << 24;
}
std::uint16_t le16(std::span<const std::uint8_t> s, std::size_t at) {
  return static_cast<std::uint16_t>(s[at] | s[at + 1] << 8);
}

// Just enough of a BMP reader for these checks: uncompressed, bottom-up, 8/24/32 bits.
class Bmp {
 public:
  explicit Bmp(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return;
    fileSize = le32(bytes, 2);
    pixelOffset = le32(bytes, 10);
    headerSize = le32(bytes, 14);
    width = static_cast<std::int32_t>(le32(bytes, 18));
    height = static_cast<std::int32_t>(le32(bytes, 22));
    bitsPerPixel = le16(bytes, 28);
    compression = le32(bytes, 30);
    paletteOffset = 14 + headerSize;
    valid = true;
  }

  int stride() const { return (width * bitsPerPixel + 31) / 32 * 4; }

  // x to the right, y down from the image's top row.
  Rgba at(int x, int y) const {
    const std::size_t row = pixelOffset + static_cast<std::size_t>(height - 1 - y) * stride();
    switch (bitsPerPixel) {
      case 8:
        return paletteEntry(bytes_[row + x]);
      case 24: {
        const std::size_t p = row + x * 3;
        return {bytes_[p + 2], bytes_[p + 1], bytes_[p], 255};
      }
      default: {
        const std::size_t p = row + x * 4;
        return {bytes_[p + 2], bytes_[p + 1], bytes_[p], bytes_[p + 3]};
      }
    }
  }

  Rgba paletteEntry(int index) const {
    const std::size_t p = paletteOffset + index * 4;
    return {bytes_[p + 2], bytes_[p + 1], bytes_[p], 255};
  }

  // Pixel at a latitude (+90 top) and east longitude (0 at the left edge) of a map.
  Rgba atLatLon(double latDeg, double lonDeg) const {
    const int x = static_cast<int>(std::fmod(lonDeg + 360.0, 360.0) / 360.0 * width);
    const int y = std::min(height - 1, static_cast<int>((90.0 - latDeg) / 180.0 * height));
    return at(x, y);
  }

  bool valid = false;
  std::uint32_t fileSize = 0, pixelOffset = 0, headerSize = 0, compression = 0;
  std::int32_t width = 0, height = 0;
  std::uint16_t bitsPerPixel = 0;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t paletteOffset = 0;
};

Bmp load(std::string_view name) { return Bmp(findAsset(name)); }

struct Format {
  const char* name;
  int width;
  int height;
  int bitsPerPixel;
};

const Format kFormats[] = {
    {"Sun", 512, 256, 24},
    {"Mercury", 512, 256, 24},
    {"Venus", 512, 256, 24},
    {"Earth", 1024, 512, 24},
    {"EarthNight", 1024, 512, 8},
    {"Moon", 512, 256, 8},
    {"Mars", 512, 256, 24},
    {"Jupiter", 1024, 512, 24},
    {"Saturn", 512, 256, 24},
    {"SaturnRings", 512, 512, 32},
    {"Uranus", 512, 256, 24},
    {"UranianRings", 256, 256, 8},
    {"Neptune", 512, 256, 24},
    {"Pluto", 512, 256, 24},
    {"HudBackdrop", 200, 40, 24},
    {"HudFont", cellWidth* columns, cellHeight* rows, 8},
    // The same font baked for larger display scales, 125 % to 300 %.
    {"HudFont125", hudFontAtlases[1].cellWidth* columns, hudFontAtlases[1].cellHeight* rows, 8},
    {"HudFont150", hudFontAtlases[2].cellWidth* columns, hudFontAtlases[2].cellHeight* rows, 8},
    {"HudFont175", hudFontAtlases[3].cellWidth* columns, hudFontAtlases[3].cellHeight* rows, 8},
    {"HudFont200", hudFontAtlases[4].cellWidth* columns, hudFontAtlases[4].cellHeight* rows, 8},
    {"HudFont250", hudFontAtlases[5].cellWidth* columns, hudFontAtlases[5].cellHeight* rows, 8},
    {"HudFont300", hudFontAtlases[6].cellWidth* columns, hudFontAtlases[6].cellHeight* rows, 8},
    {"AboutForeground", 300, 160, 24},
    {"AboutBackground", 300, 160, 24},
    {"ConfigurationPicture", 120, 160, 24},
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

class AssetFormat : public testing::TestWithParam<Format> {};

TEST_P(AssetFormat, IsAnUncompressedBottomUpBmpOfTheStatedSizeAndDepth) {
  const Format& f = GetParam();
  const auto bytes = findAsset(f.name);
  ASSERT_FALSE(bytes.empty()) << f.name << " is not embedded";
  const Bmp bmp(bytes);
  ASSERT_TRUE(bmp.valid) << f.name << " does not start like a BMP";
  EXPECT_EQ(bmp.fileSize, bytes.size()) << f.name;
  EXPECT_EQ(bmp.width, f.width) << f.name;
  EXPECT_EQ(bmp.height, f.height) << f.name << " (positive: rows stored bottom-up)";
  EXPECT_EQ(bmp.bitsPerPixel, f.bitsPerPixel) << f.name;
  // 32-bit images name their alpha byte with bit-field masks; the others are plain BI_RGB.
  EXPECT_EQ(bmp.compression, f.bitsPerPixel == 32 ? 3u : 0u) << f.name;
  EXPECT_EQ(bmp.pixelOffset + static_cast<std::uint32_t>(bmp.stride()) * bmp.height, bytes.size())
      << f.name << " pixel data does not fill the file";
}

INSTANTIATE_TEST_SUITE_P(Embedded, AssetFormat, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AssetTable, ListsExactlyTheDeclaredImagesAndNothingForUnknownNames) {
  std::set<std::string_view> expected;
  for (const Format& f : kFormats) expected.insert(f.name);
  const auto names = assetNames();
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()), expected);
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_TRUE(findAsset("Vulcan").empty());
  EXPECT_TRUE(findAsset("").empty());
  EXPECT_TRUE(findAsset("sun").empty()) << "names are case-sensitive";
}

// Radius in pixels from the ring image's centre for a radius in Saturn radii: the image's
// half-width is the disk's outer radius, 2.135 units, and Saturn's radius is 0.941 units.
double saturnRingPx(double saturnRadii) { return saturnRadii * 0.941 / 2.135 * 256.0; }

int ringAlphaAt(const Bmp& rings, double radiusPx, double angleDeg) {
  const double a = angleDeg * 3.14159265358979 / 180.0;
  const int x = static_cast<int>(std::floor(256.0 + radiusPx * std::cos(a)));
  const int y = static_cast<int>(std::floor(256.0 + radiusPx * std::sin(a)));
  return rings.at(x, y).a;
}

TEST(SaturnRings, AreTransparentOutsideAndInsideTheRingSystem) {
  const Bmp rings = load("SaturnRings");
  for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {256, 256}, {300, 256}}) {
    EXPECT_EQ(rings.at(x, y).a, 0) << "pixel " << x << "," << y;
  }
  // Inside the C ring's inner edge (1.239 Saturn radii) nothing is left.
  EXPECT_EQ(ringAlphaAt(rings, saturnRingPx(1.20), 30), 0);
}

TEST(SaturnRings, BRingIsDenseCassiniDivisionNearlyEmptyARingBetween) {
  const Bmp rings = load("SaturnRings");
  for (double angle : {0.0, 45.0, 100.0, 200.0, 290.0}) {
    const int bRing = ringAlphaAt(rings, saturnRingPx(1.75), angle);
    const int cassini = ringAlphaAt(rings, saturnRingPx(1.99), angle);
    const int aRing = ringAlphaAt(rings, saturnRingPx(2.10), angle);
    const int cRing = ringAlphaAt(rings, saturnRingPx(1.35), angle);
    EXPECT_GT(bRing, 180) << "B ring at " << angle << " degrees";
    EXPECT_LE(cassini, 16) << "Cassini division at " << angle << " degrees";
    EXPECT_GT(aRing, 90) << "A ring at " << angle << " degrees";
    EXPECT_LT(aRing, bRing) << "A ring thinner than B at " << angle << " degrees";
    EXPECT_GT(cRing, 10) << "C ring at " << angle << " degrees";
    EXPECT_LT(cRing, aRing) << "C ring fainter than A at " << angle << " degrees";
  }
}

TEST(UranianRings, AreThinGreyRingsInTheOuterFifthOnly) {
  const Bmp rings = load("UranianRings");
  for (int i = 0; i < 256; i += 51) {
    const Rgba p = rings.paletteEntry(i);
    EXPECT_TRUE(p.r == i && p.g == i && p.b == i) << "palette entry " << i << " is not grey";
  }
  int litInside = 0, litOutside = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const double r = std::hypot(x + 0.5 - 128, y + 0.5 - 128) / 128;
      const bool lit = rings.at(x, y).r > 0;
      if (r < 0.8) litInside += lit;
      if (r > 1.0) litOutside += lit;
    }
  }
  EXPECT_EQ(litInside, 0) << "grey pixels inside the outer fifth of the radius";
  EXPECT_EQ(litOutside, 0) << "grey pixels beyond the radius";
  // Along a radius: several separate rings, none wider than a few pixels.
  for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
    int runs = 0, run = 0, widest = 0;
    for (int i = 0; i < 128; ++i) {
      const bool lit = rings.at(128 + dx * i - (dx < 0), 128 + dy * i - (dy < 0)).r > 0;
      run = lit ? run + 1 : 0;
      runs += run == 1;
      widest = std::max(widest, run);
    }
    EXPECT_GE(runs, 4) << "too few separate rings towards " << dx << "," << dy;
    EXPECT_LE(widest, 5) << "a ring wider than 5 pixels towards " << dx << "," << dy;
  }
}

bool isBlack(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool isWhite(Rgba p) { return p.r == 255 && p.g == 255 && p.b == 255; }

TEST(HudBackdrop, IsAWhiteRoundedPanelWithABlackLineOnEveryThirdRow) {
  const Bmp hud = load("HudBackdrop");
  // Exactly black outside the rounded corners, so the panel's outline turns transparent.
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {199, 0}, {198, 1}, {0, 39}, {1, 38}, {199, 39}}) {
    EXPECT_TRUE(isBlack(hud.at(x, y))) << "corner pixel " << x << "," << y;
  }
  int lineRows = 0;
  for (int y = 0; y < 40; ++y) {
    const bool line = isBlack(hud.at(100, y));
    lineRows += line;
    for (int x = 12; x < 188; x += 11) {
      const Rgba p = hud.at(x, y);
      EXPECT_TRUE(line ? isBlack(p) : isWhite(p)) << "pixel " << x << "," << y;
    }
    if (line) {
      ASSERT_GE(y, 2) << "a line too near the top";
      EXPECT_FALSE(isBlack(hud.at(100, y - 1)))
          << "line at row " << y << " is thicker than one pixel";
      EXPECT_FALSE(isBlack(hud.at(100, y - 2))) << "lines at rows " << y - 2 << " and " << y;
    }
  }
  EXPECT_EQ(lineRows, 40 / 3);
  // The straight edges between the corners are white up to the image's border.
  EXPECT_TRUE(isWhite(hud.at(0, 19)));
  EXPECT_TRUE(isWhite(hud.at(199, 19)));
  EXPECT_TRUE(isWhite(hud.at(100, 0)));
}

TEST(AboutPictures, DifferAlmostEverywhereAndCarryTheLetteringAtTheSamePlaces) {
  const Bmp fore = load("AboutForeground"), back = load("AboutBackground");
  int differing = 0, backLettering = 0, foreLetteringThere = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 300; ++x) {
      const Rgba f = fore.at(x, y), b = back.at(x, y);
      if (f.r != b.r || f.g != b.g || f.b != b.b) ++differing;
      // The background is a light pastel except in its dark lettering.
      if (std::max({b.r, b.g, b.b}) < 120) {
        ++backLettering;
        if (f.r + f.g + f.b > 3 * 120) ++foreLetteringThere;
      }
    }
  }
  // Where both pictures agree the scrolling text would not show.
  EXPECT_GT(differing, 300 * 160 * 99 / 100);
  EXPECT_GT(backLettering, 300) << "the background has no lettering";
  EXPECT_GT(foreLetteringThere, backLettering * 9 / 10)
      << "the foreground's bright lettering is not where the background's is";
}

// Ink (non-zero pixels) of one character's cell, counted above and below the baseline.
struct Ink {
  int above = 0;
  int below = 0;
};

Ink inkOf(const Bmp& font, char c, const HudFontAtlas& atlas = hudFontAtlases[0]) {
  const int cell = c - firstChar;
  const int x0 = cell % columns * atlas.cellWidth, y0 = cell / columns * atlas.cellHeight;
  Ink ink;
  for (int y = 0; y < atlas.cellHeight; ++y) {
    for (int x = 0; x < atlas.cellWidth; ++x) {
      if (font.at(x0 + x, y0 + y).r > 0) (y < atlas.baseline ? ink.above : ink.below)++;
    }
  }
  return ink;
}

TEST(HudFont, HoldsPrintableAsciiInASixteenColumnGridOnTheBaseline) {
  EXPECT_EQ(firstChar, 32);
  EXPECT_EQ(columns, 16);
  EXPECT_EQ(rows, 6);
  EXPECT_GE(cellHeight, 11) << "an 11-pixel font needs at least 11 rows per cell";
  EXPECT_GT(baseline, 0);
  EXPECT_LT(baseline, cellHeight);
  const Bmp font = load("HudFont");
  EXPECT_TRUE(isWhite(font.paletteEntry(255)));
  EXPECT_TRUE(isBlack(font.paletteEntry(0)));
  const Ink space = inkOf(font, ' '), a = inkOf(font, 'A'), g = inkOf(font, 'g');
  EXPECT_EQ(space.above + space.below, 0) << "' ' must be empty";
  EXPECT_GT(a.above, 10) << "'A' has no glyph";
  EXPECT_EQ(a.below, 0) << "'A' reaches below the baseline";
  EXPECT_GT(g.below, 0) << "'g' has no descender below the baseline";
  for (char c = '!'; c <= '~'; ++c) {
    const Ink ink = inkOf(font, c);
    EXPECT_GT(ink.above + ink.below, 0) << "no glyph for '" << c << "'";
  }
}

TEST(HudFont, EveryScaleHoldsTheSameCharactersLargerOnItsOwnBaseline) {
  const HudFontAtlas& design = hudFontAtlases[0];
  EXPECT_STREQ(design.name, "HudFont");
  EXPECT_EQ(design.scalePercent, 100);
  EXPECT_EQ(design.cellWidth, cellWidth);
  EXPECT_EQ(design.cellHeight, cellHeight);
  EXPECT_EQ(design.baseline, baseline);
  const Ink designA = inkOf(load("HudFont"), 'A');
  int previousPercent = design.scalePercent;
  for (const HudFontAtlas& atlas : hudFontAtlases) {
    if (&atlas == &design) continue;
    const std::string name = atlas.name;
    EXPECT_GT(atlas.scalePercent, previousPercent) << name << ": the table runs smallest first";
    previousPercent = atlas.scalePercent;
    EXPECT_GT(atlas.baseline, 0) << name;
    EXPECT_LT(atlas.baseline, atlas.cellHeight) << name;
    const Bmp font = load(atlas.name);
    const Ink a = inkOf(font, 'A', atlas), g = inkOf(font, 'g', atlas);
    EXPECT_EQ(a.below, 0) << name << ": 'A' reaches below the baseline";
    EXPECT_GT(g.below, 0) << name << ": 'g' has no descender below the baseline";
    // Ink grows with the area, the square of the scale: a baked glyph, not the design's.
    const double scale = atlas.scalePercent / 100.0;
    EXPECT_GT(a.above, designA.above * scale * scale * 0.6) << name;
    for (char c = '!'; c <= '~'; ++c) {
      const Ink ink = inkOf(font, c, atlas);
      EXPECT_GT(ink.above + ink.below, 0) << name << ": no glyph for '" << c << "'";
    }
  }
}

int redness(Rgba p) { return p.r - p.b; }

TEST(Earth, StartsAtLongitudeZeroWithNorthAtTheTop) {
  const Bmp earth = load("Earth");
  // Sahara (20 N, 10 E) is land, the Pacific at the date line ocean, Antarctica white.
  EXPECT_GT(redness(earth.atLatLon(20, 10)), 40) << "no desert at 20 N 10 E";
  EXPECT_LT(redness(earth.atLatLon(0, 180)), -30) << "no ocean at 0 N 180 E";
  EXPECT_LT(redness(earth.atLatLon(-30, 330)), -30) << "no ocean in the South Atlantic";
  const Rgba antarctica = earth.atLatLon(-85, 90);
  EXPECT_GT(antarctica.r + antarctica.g + antarctica.b, 600) << "no ice at the south pole";
}

double meanBrightness(const Bmp& map, double lonFromDeg, double lonToDeg) {
  double sum = 0;
  int n = 0;
  for (double lat = -40; lat <= 40; lat += 2) {
    for (double lon = lonFromDeg; lon <= lonToDeg; lon += 2) {
      const Rgba p = map.atLatLon(lat, lon);
      sum += p.r + p.g + p.b;
      ++n;
    }
  }
  return sum / n;
}

TEST(Moon, NearSideAroundLongitudeZeroIsDarkenedByTheMaria) {
  const Bmp moon = load("Moon");
  const double nearSide = meanBrightness(moon, -60, 60);
  const double farSide = meanBrightness(moon, 120, 240);
  EXPECT_LT(nearSide, farSide * 0.9);
}

// Mean redness of the map over latitudes latDeg ± 4 and longitudes lonDeg ± 5.
double meanRedness(const Bmp& map, double latDeg, double lonDeg) {
  double sum = 0;
  int n = 0;
  for (double lat = latDeg - 4; lat <= latDeg + 4; lat += 1) {
    for (double lon = lonDeg - 5; lon <= lonDeg + 5; lon += 1) {
      sum += redness(map.atLatLon(lat, lon));
      ++n;
    }
  }
  return sum / n;
}

TEST(Jupiter, GreatRedSpotStandsOutOfItsBandAt22South) {
  const Bmp jupiter = load("Jupiter");
  // The map's spot, Cassini-era, lies about 50 degrees west of longitude 0.
  const double spotLonDeg = 312;
  const double spot = meanRedness(jupiter, -22, spotLonDeg);
  for (double lon = spotLonDeg + 20; lon <= spotLonDeg + 340; lon += 10) {
    EXPECT_GT(spot, meanRedness(jupiter, -22, lon) + 25)
        << "the band at 22 S is as red at " << std::fmod(lon, 360) << " E as at the spot";
  }
  // North up: the same place mirrored into the north is no spot.
  EXPECT_GT(spot, meanRedness(jupiter, 22, spotLonDeg) + 25) << "the spot is in the north";
}

TEST(Mars, HasWhitePolarCapsOnRustyGround) {
  const Bmp mars = load("Mars");
  // The south cap that lasts the summer sits a little off the pole, towards 315 E.
  for (double lat : {89.0, -87.0}) {
    const Rgba cap = mars.atLatLon(lat, 315);
    EXPECT_GT(cap.r + cap.g + cap.b, 660) << "no ice at latitude " << lat;
  }
  const Rgba ground = mars.atLatLon(10, 250);  // Tharsis
  EXPECT_GT(ground.r, ground.g + 40);
  EXPECT_GT(ground.g, ground.b);
}

double luminanceOf(Rgba p) { return (p.r * 3 + p.g * 6 + p.b) / 10.0; }

// Mean luminance over the box latDeg ± halfDeg, lonDeg ± halfDeg (degrees of the map).
double boxLuminance(const Bmp& map, double latDeg, double lonDeg, double halfDeg) {
  const double step = 180.0 / map.height;
  double sum = 0;
  int n = 0;
  for (double lat = latDeg - halfDeg; lat <= latDeg + halfDeg; lat += step) {
    for (double lon = lonDeg - halfDeg; lon <= lonDeg + halfDeg; lon += step) {
      sum += luminanceOf(map.atLatLon(lat, lon));
      ++n;
    }
  }
  return sum / n;
}

// A feature of known place on a real map, darker or brighter than its surroundings; the box
// is about its size.
struct Feature {
  const char* map;
  const char* name;
  double latDeg;
  double lonDeg;  // east
  double halfBoxDeg;
  bool dark;
};

// clang-format off
const Feature kFeatures[] = {
    {"Mars", "Sinus Meridiani", -3, 3, 4, true},
    {"Mars", "Syrtis Major", 8, 69.5, 5, true},
    {"Moon", "Mare Crisium", 17, 59, 5, true},
    {"Moon", "Mare Orientale", -19.4, 267.2, 2.5, true},
    {"Mercury", "Caloris Planitia", 31.5, 162.7, 8, false},
    {"Mercury", "Kuiper", -11.3, 328.5, 1.5, false},
    {"Pluto", "Sputnik Planitia", 20, 177, 10, false},
    {"Pluto", "Cthulhu Macula", -5, 90, 12, true},
    {"EarthNight", "New York", 40.7, 286, 1.5, false},
    {"EarthNight", "Tokyo", 35.7, 139.7, 1.5, false},
};
// clang-format on

void PrintTo(const Feature& f, std::ostream* os) { *os << f.map << ": " << f.name; }

class MapFeature : public testing::TestWithParam<Feature> {};

// A map turned wrongly moves every feature away from its longitude: the box there then holds
// other ground, and the darkest (or brightest) box near it lies elsewhere.
TEST_P(MapFeature, LiesAtItsLongitude) {
  const Feature& f = GetParam();
  const Bmp map = load(f.map);
  const double here = boxLuminance(map, f.latDeg, f.lonDeg, f.halfBoxDeg);
  const double opposite = boxLuminance(map, f.latDeg, f.lonDeg + 180, f.halfBoxDeg);
  if (f.dark) {
    EXPECT_LT(here, opposite * 0.9) << f.name << " is not darker than the far side of its map";
  } else {
    EXPECT_GT(here, opposite * 1.1) << f.name << " is not brighter than the far side of its map";
  }
  double bestOffsetDeg = 0, best = here;
  for (double offset = -30; offset <= 30; offset += 1) {
    const double v = boxLuminance(map, f.latDeg, f.lonDeg + offset, f.halfBoxDeg);
    if (f.dark ? v < best : v > best) best = v, bestOffsetDeg = offset;
  }
  // A broad feature is brightest (or darkest) somewhere within its box, a small one at its place.
  EXPECT_LE(std::fabs(bestOffsetDeg), std::max(4.0, f.halfBoxDeg))
      << f.name << " shows " << bestOffsetDeg << " degrees east of " << f.lonDeg << " E";
}

INSTANTIATE_TEST_SUITE_P(RealMaps, MapFeature, testing::ValuesIn(kFeatures), [](const auto& info) {
  std::string name = std::string(info.param.map) + "_" + info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
});

TEST(EarthNight, IsBlackAwayFromTheCitiesAndWarmInThem) {
  const Bmp night = load("EarthNight");
  const Rgba zero = night.paletteEntry(0), full = night.paletteEntry(255);
  EXPECT_TRUE(isBlack(zero)) << "index 0 must add nothing to the night side";
  EXPECT_GT(full.r + full.g + full.b, 600) << "the brightest lights are nearly white";
  EXPECT_GE(full.r, full.b + 20) << "city lights are warm, not blue";
  // The South Pacific and Antarctica carry no light at all, not even the source's noise.
  for (auto [lat, lon] : {std::pair{-30.0, 210.0}, {-50.0, 160.0}, {-80.0, 60.0}, {0.0, 330.0}}) {
    EXPECT_EQ(boxLuminance(night, lat, lon, 5), 0) << "light at " << lat << ", " << lon;
  }
}

// The file's text with every run of white space (line breaks and indents too) made one blank.
std::string flattenedText(const std::string& relativePath) {
  std::ifstream file(std::string(ORBELIA_SOURCE_DIR) + "/" + relativePath);
  std::ostringstream words;
  std::string word;
  while (file >> word) words << word << ' ';
  return words.str();
}

TEST(RealMapCredits, EveryNoticeCarriesEachMapsCreditLineAsItsLicenceWordsIt) {
  const char* lines[] = {
      "Mercury map: NASA/JHUAPL/CIW MESSENGER data, processed by Oleg Pluton (CC BY 4.0)",
      "Venus map: Oleg Pluton (CC BY 4.0)",
      "Courtesy NASA/JPL-Caltech",
      "Jupiter map: James Hastings-Trew, Cassini data",
      "Saturn map: Oleg Pluton (CC BY 4.0)",
      "Uranus map: Oleg Pluton (CC BY 4.0)",
      "Neptune map: Oleg Pluton (CC BY 4.0)",
      "Pluto map: Kexitt and Oleg Pluton (CC BY 4.0)",
      "Moon map: USGS Astrogeology, Clementine",
      "NASA Visible Earth",
  };
  for (const char* file : {"NOTICE", "app/x11/orbelia.6", "assets/PROVENANCE.md"}) {
    const std::string text = flattenedText(file);
    ASSERT_FALSE(text.empty()) << file << " cannot be read";
    // CC BY asks that changes be marked.
    EXPECT_NE(text.find("resampled and turned"), std::string::npos) << file;
    for (const char* line : lines) {
      EXPECT_NE(text.find(line), std::string::npos) << file << " lacks \"" << line << '"';
    }
  }
}

}  // namespace
}  // namespace orbelia::assets
