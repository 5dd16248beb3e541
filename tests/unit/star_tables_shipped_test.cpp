// The shipped star catalogue and constellation figures: the properties the sky relies on,
// the two loaders, where both land in the scene, and what the notices say about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/Objects.h"
#include "engine/Scene.h"
#include "scene/SolarSystem.h"
#include "scene/StarTables.h"

namespace orbelia::scene {
namespace {

using engine::Vec3d;

// Dome axes: (cos δ cos α, cos δ sin α, sin δ); figure axes: (cos δ sin α, sin δ, cos δ cos α).
Vec3d figureAxesOf(const TStarRecord& s) {
  // Shifts the dome components one place round, so it is a pure rotation that leaves the angles
  // between stars as they were. RA 90, Dec 0 is (0, 1, 0) on the dome and becomes (1, 0, 0) here.
  const Vec3d d = engine::SkyDome::starDirection(s.RA, s.Dec);
  return {d.y, d.z, d.x};
}

// Works from the chord, which is 2 sin(angle / 2) between unit vectors, because acos of a dot
// product loses its digits at the tiny angles tested here. Both arguments must have length 1. For
// perpendicular vectors the chord is 1.414, half of it gives 45 degrees, and doubling gives 90.
// The min keeps rounding on opposite vectors from pushing asin past 1 into NaN.
double angleDeg(const Vec3d& a, const Vec3d& b) {
  const Vec3d d = a - b;
  return 2 * std::asin(std::min(1.0, std::sqrt(engine::dot(d, d)) / 2)) * 180 / std::numbers::pi;
}

// The vector must not be zero, since its length is the divisor.
Vec3d unit(const Vec3d& v) { return v * (1 / std::sqrt(engine::dot(v, v))); }

// The catalogue star nearest to a direction in the figures' axes, and how far it is.
struct Nearest {
  std::size_t index;
  double angleDeg;
};
// Scans the whole catalogue for each call. The starting 360 exceeds the largest possible angle,
// 180, so the first star replaces it; an empty catalogue would return index 0 at 360 degrees,
// which fails the callers' limits. The strict comparison keeps the earlier record on a tie.
Nearest nearestStar(const Vec3d& direction) {
  Nearest best{0, 360};
  for (std::size_t i = 0; i < StarCatalogue.size(); ++i) {
    const double angle = angleDeg(direction, figureAxesOf(StarCatalogue[i]));
    if (angle < best.angleDeg) best = {i, angle};
  }
  return best;
}

// Colours are packed with red in the lowest byte, then green, then blue: Vega's 232, 240, 255 is
// 0xFFF0E8.
int red(std::uint32_t c) { return int(c & 0xff); }
int green(std::uint32_t c) { return int((c >> 8) & 0xff); }
int blue(std::uint32_t c) { return int((c >> 16) & 0xff); }

TEST(StarCatalogue, BrightestFirstWithinRangeAndAtTheTablesPrecision) {
  // Without a minimum size an empty table would pass the loop below unchecked. The assertions
  // inside stop at the first bad record, so an error shared by thousands of rows is reported once.
  ASSERT_GT(StarCatalogue.size(), 9000u);
  for (std::size_t i = 0; i < StarCatalogue.size(); ++i) {
    const TStarRecord& s = StarCatalogue[i];
    SCOPED_TRACE("record " + std::to_string(i));
    if (i > 0) {
      ASSERT_LE(StarCatalogue[i - 1].Magnitude, s.Magnitude) << "sorted, brightest first";
    }
    // The range is half open because 360 would be a second spelling of 0; both poles are valid
    // declinations.
    ASSERT_TRUE(s.RA >= 0 && s.RA < 360) << s.RA;
    ASSERT_TRUE(s.Dec >= -90 && s.Dec <= 90) << s.Dec;
    ASSERT_TRUE(s.Magnitude >= 0 && s.Magnitude <= 8.0f) << s.Magnitude;
    // Two decimals are rarely exact in a float. Near 360 neighbouring floats lie about 3e-5 apart,
    // so a stored value can be off by 1.5e-5, which becomes 1.5e-3 after the factor of 100. A
    // stray third decimal would show as 0.1 or more.
    ASSERT_NEAR(s.RA * 100, std::round(s.RA * 100), 2e-3) << "two decimals";
    ASSERT_NEAR(s.Dec * 100, std::round(s.Dec * 100), 2e-3) << "two decimals";
    ASSERT_NEAR(s.Magnitude * 10, std::round(s.Magnitude * 10), 1e-4) << "one decimal";
    ASSERT_EQ(s.Color >> 24, 0u) << "top byte";
    // The brightest channel follows the magnitude alone, to within one step.
    const double expected = s.Magnitude <= 3.5f ? 255 : 255 * std::pow(1.2, -(s.Magnitude - 3));
    const int brightest = std::max({red(s.Color), green(s.Color), blue(s.Color)});
    ASSERT_LE(std::abs(brightest - expected), 1.0) << "magnitude " << s.Magnitude;
  }
}

TEST(StarCatalogue, KnownStarsAtTheirPlacesWithTheirColours) {
  struct Case {
    const char* name;
    float ra, dec, magnitude;
    int r, g, b;
  };
  const Case cases[] = {
      {"Vega", 279.23f, 38.78f, 0.0f, 232, 240, 255},
      {"alpha Centauri", 219.9f, -60.84f, 0.0f, 255, 248, 178},
      {"Arcturus", 213.92f, 19.18f, 0.0f, 255, 212, 178},
      {"Polaris", 37.95f, 89.26f, 2.0f, 255, 255, 178},
      {"Mirach", 17.43f, 35.62f, 2.1f, 255, 204, 178},
      {"Sirius", 101.29f, -16.72f, 0.0f, 232, 240, 255},
      {"Betelgeuse", 88.79f, 7.41f, 0.5f, 255, 204, 178},
      {"theta1 Orionis C", 83.82f, -5.39f, 8.0f, 102, 102, 96},
  };
  for (const Case& c : cases) {
    const auto found = std::find_if(StarCatalogue.begin(), StarCatalogue.end(), [&](auto& s) {
      // Exact comparison works because both sides are floats rounded from the same decimals;
      // against a double such as 279.23 the match would fail.
      return s.RA == c.ra && s.Dec == c.dec && s.Magnitude == c.magnitude;
    });
    // Must stop the test on a miss, because the lines below dereference the iterator.
    ASSERT_NE(found, StarCatalogue.end()) << c.name << " is missing";
    EXPECT_EQ(red(found->Color), c.r) << c.name;
    EXPECT_EQ(green(found->Color), c.g) << c.name;
    EXPECT_EQ(blue(found->Color), c.b) << c.name;
  }
  // The last record is the faintest because the table is sorted by magnitude.
  const TStarRecord& faintest = StarCatalogue.back();
  EXPECT_EQ(faintest.Magnitude, 8.0f);
  EXPECT_EQ(engine::starPointSizePx(faintest.Magnitude), 1.5f) << "the faintest point";
  // The tolerance is about half a colour step (1/255 = 0.0039), so a single byte value fits each
  // channel: 102, 102 and 96.
  EXPECT_NEAR(red(faintest.Color) / 255.0, 0.4, 0.002);
  EXPECT_NEAR(green(faintest.Color) / 255.0, 0.4, 0.002);
  EXPECT_NEAR(blue(faintest.Color) / 255.0, 0.376, 0.002);
}

TEST(ConstellationSegments, EveryEndIsAUnitVectorOnACatalogueStar) {
  ASSERT_GT(ConstellationSegments.size(), 600u);
  // Pairs of catalogue indices already joined by a segment.
  std::set<std::pair<std::size_t, std::size_t>> joined;
  for (std::size_t i = 0; i < ConstellationSegments.size(); ++i) {
    const TConstellationSegment& s = ConstellationSegments[i];
    SCOPED_TRACE("segment " + std::to_string(i));
    std::size_t ends[2];
    int e = 0;
    for (const ConstellationVertex& v : {s.A, s.B}) {
      const Vec3d p(v.x, v.y, v.z);
      // Length comes first because the nearest-star search measures angles by chords and needs
      // unit vectors.
      ASSERT_NEAR(std::sqrt(engine::dot(p, p)), 1.0, 1e-7) << "a unit vector";
      const Nearest star = nearestStar(p);
      // Catalogue positions are rounded to 0.01 degrees, so each coordinate may be off by 0.005
      // and the two together by about 0.007; the limit leaves room above that.
      ASSERT_LE(star.angleDeg, 0.02) << "on a catalogue star";
      ends[e++] = star.index;
    }
    ASSERT_NE(ends[0], ends[1]) << "zero length";
    // Putting the smaller index first makes a line from star 12 to star 7 collide with one from 7
    // to 12, so a reversed duplicate is caught too.
    ASSERT_TRUE(joined.insert(std::minmax(ends[0], ends[1])).second) << "repeated";
  }
}

TEST(ConstellationSegments, TheFirstEndLiesOnAlmach) {
  const ConstellationVertex& a = ConstellationSegments.front().A;
  const Nearest star = nearestStar({a.x, a.y, a.z});
  EXPECT_LE(star.angleDeg, 0.01);
  // In degrees this is 2 * 15 + 3 * 0.25 + 54 / 240 = 30.975, exactly between two table steps, so
  // the check also fixes which way the table rounds.
  EXPECT_EQ(StarCatalogue[star.index].RA, 30.98f) << "02h03m54.0s, 30.975 rounded up";
  EXPECT_EQ(StarCatalogue[star.index].Dec, 42.33f);
  EXPECT_EQ(StarCatalogue[star.index].Magnitude, 2.3f);
}

// Each test gets its own scene, so a load in one cannot show in another. The scene and library are
// declared before the system built from them, since members are initialised in that order.
class LoaderTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  engine::MaterialLibrary library;
  SolarSystem s = buildSolarSystem(scene, library, nullptr);
};

TEST_F(LoaderTest, LoadingTwiceReplacesInsteadOfAdding) {
  // A loader that appended would pass round 1 and show doubled sizes in round 2.
  for (int round = 1; round <= 2; ++round) {
    LoadStarCatalogue(s.GLSkyDome1);
    LoadConstellationFigures(s.Constellations);
    EXPECT_EQ(s.GLSkyDome1->stars().size(), StarCatalogue.size()) << "load " << round;
    EXPECT_EQ(s.Constellations->nodes().size(), 2 * ConstellationSegments.size())
        << "load " << round;
  }
}

TEST_F(LoaderTest, RecordsAreCopiedBitForBitInTableOrder) {
  LoadStarCatalogue(s.GLSkyDome1);
  LoadConstellationFigures(s.Constellations);
  const auto& stars = s.GLSkyDome1->stars();
  for (std::size_t i = 0; i < StarCatalogue.size(); ++i) {
    const TStarRecord& r = StarCatalogue[i];
    const engine::SkyDomeStar& star = stars[i];
    // Comparing bytes is stricter than ==, which would accept -0 for 0.
    ASSERT_EQ(std::memcmp(&star.ra, &r.RA, 4), 0) << i;
    ASSERT_EQ(std::memcmp(&star.dec, &r.Dec, 4), 0) << i;
    ASSERT_EQ(std::memcmp(&star.magnitude, &r.Magnitude, 4), 0) << i;
    ASSERT_EQ(star.color, r.Color) << i;
  }
  const auto& nodes = s.Constellations->nodes();
  for (std::size_t i = 0; i < ConstellationSegments.size(); ++i) {
    // Each segment owns two neighbouring nodes, A at 2i and B at 2i + 1, so segment 3 fills nodes
    // 6 and 7.
    const TConstellationSegment& r = ConstellationSegments[i];
    ASSERT_EQ(nodes[2 * i].x, r.A.x) << i;
    ASSERT_EQ(nodes[2 * i].y, r.A.y) << i;
    ASSERT_EQ(nodes[2 * i].z, r.A.z) << i;
    ASSERT_EQ(nodes[2 * i + 1].x, r.B.x) << i;
    ASSERT_EQ(nodes[2 * i + 1].y, r.B.y) << i;
    ASSERT_EQ(nodes[2 * i + 1].z, r.B.z) << i;
  }
}

TEST_F(LoaderTest, NoObjectNoChangeAndNoCrash) {
  LoadStarCatalogue(nullptr);
  LoadConstellationFigures(nullptr);
  // Also shows that building the system leaves both objects empty until a loader is given them.
  EXPECT_TRUE(s.GLSkyDome1->stars().empty());
  EXPECT_TRUE(s.Constellations->nodes().empty());
}

TEST_F(LoaderTest, FigureNodesAndStarsLandOnTheSameWorldDirections) {
  struct Case {
    const char* label;
    engine::Vec3f node;  // in the lines object's axes
    float ra, dec;
    Vec3d world;
  };
  const Case cases[] = {
      {"RA 0, Dec 0", {0, 0, 1}, 0, 0, {1, 0, 0}},
      {"RA 90, Dec 0", {1, 0, 0}, 90, 0, {0, 0, -1}},
      {"the celestial north pole", {0, 1, 0}, 0, 90, {0, 1, 0}},
  };
  const engine::Matrix4d domeTurn = s.GLSkyDome1->absoluteMatrix();
  const engine::Matrix4d figures = s.Constellations->absoluteMatrix();
  const Vec3d domeCentre = domeTurn.transformPoint({0, 0, 0});
  for (const Case& c : cases) {
    // A star is a direction, so it goes through the matrix without translation. A node is a point,
    // so it is translated and then measured from the dome's centre; scaling both to length 1
    // leaves just the directions to compare.
    const Vec3d star = unit(domeTurn.transformVector(engine::SkyDome::starDirection(c.ra, c.dec)));
    const Vec3d node =
        unit(figures.transformPoint(Vec3d(c.node.x, c.node.y, c.node.z)) - domeCentre);
    EXPECT_LT(angleDeg(star, c.world), 1e-6) << c.label << ": the star";
    EXPECT_LT(angleDeg(node, c.world), 1e-6) << c.label << ": the figure node";
  }
}

// A file that cannot be opened yields an empty string, which the notice test rejects.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every "<number> <noun>" in the text, with the number as written.
std::vector<std::string> countsOf(const std::string& text, const std::string& noun) {
  std::vector<std::string> counts;
  // The noun is itself a pattern and may hold groups, so the number must stay group 1. The \s+
  // also spans a line break in wrapped text. Commas are kept, so a count written with a thousands
  // separator will not equal the plain digits it is compared with.
  const std::regex pattern("([0-9][0-9,]*)\\s+" + noun);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    counts.push_back((*it)[1]);
  }
  return counts;
}

TEST(StarTableNotices, NoticeAndScreensaverDescriptionStateTheShippedCounts) {
  const std::string stars = std::to_string(StarCatalogue.size());
  const std::string segments = std::to_string(ConstellationSegments.size());
  for (const char* file : {"NOTICE", ORBELIA_XSCREENSAVER_XML}) {
    const std::string text = readText(std::string(ORBELIA_SOURCE_DIR) + "/" + file);
    ASSERT_FALSE(text.empty()) << file;
    const auto starCounts = countsOf(text, "stars");
    EXPECT_FALSE(starCounts.empty()) << file << " names no number of stars";
    for (const std::string& n : starCounts) EXPECT_EQ(n, stars) << file;
    // Passes when a file mentions no segments; the check after the loop demands such a count from
    // NOTICE alone.
    for (const std::string& n : countsOf(text, "(line )?segments")) EXPECT_EQ(n, segments) << file;
  }
  EXPECT_FALSE(
      countsOf(readText(std::string(ORBELIA_SOURCE_DIR) + "/NOTICE"), "(line )?segments").empty())
      << "NOTICE names the number of segments";
}

}  // namespace
}  // namespace orbelia::scene
