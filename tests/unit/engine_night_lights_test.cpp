// Night lights: their weight from the Sun's height (none by day, full a dusk's width below the
// horizon), and the quads of a sphere a pass over the night side draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Math.h"
#include "engine/NightLights.h"

namespace orbelia::engine {
namespace {

double sunHeight(double degrees) { return std::sin(degToRad(degrees)); }

TEST(NightLightsWeight, NoneWhileTheSunIsUpFullFromTenDegreesBelowTheHorizon) {
  struct Case {
    const char* where;
    double sunHeightDeg;
    float weight;
  };
  const Case cases[] = {
      {"noon", 90, 0},          {"morning", 30, 0},         {"sun just up", 0.5, 0},
      {"on the horizon", 0, 0}, {"dusk's middle", -5, 0.5}, {"end of dusk", -10, 1},
      {"night", -40, 1},        {"midnight", -90, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(nightLightsWeight(sunHeight(c.sunHeightDeg)), c.weight, 0.01f) << c.where;
  }
  EXPECT_GT(nightLightsWeight(sunHeight(-1)), 0) << "the lights begin as soon as the Sun is down";
  EXPECT_LT(nightLightsWeight(sunHeight(-9)), 1) << "and are not full before the end of dusk";
}

TEST(NightLightsWeight, GrowsSteadilyAsTheSunSinks) {
  float previous = 0;
  for (double height = 5; height >= -15; height -= 0.25) {
    const float w = nightLightsWeight(sunHeight(height));
    EXPECT_GE(w, previous) << "at " << height << " degrees";
    previous = w;
  }
}

// A sphere of 2 stacks x 4 slices: 3 rows of 5 vertices, the fifth repeating the first
// longitude.
constexpr int kSlices = 4, kStacks = 2, kColumns = kSlices + 1;
std::size_t vertex(int row, int column) { return std::size_t(row * kColumns + column); }

struct RunsCase {
  const char* name;
  std::vector<std::size_t> lit;     // vertices with a weight
  std::vector<std::size_t> unseen;  // vertices turned away from the eye (all others face it)
  std::vector<QuadRun> runs;
  std::vector<std::size_t> dark = {};  // quads (stack x slices + slice) under no light
};

TEST(NightQuadRuns, HoldEveryQuadWithALitCornerThatMayBeSeen) {
  const RunsCase cases[] = {
      {"all day", {}, {}, {}},
      {"one lit vertex inside", {vertex(1, 2)}, {}, {{0, 1, 2}, {1, 1, 2}}},
      {"at the seam: both ends, never wrapped",
       {vertex(0, 0), vertex(0, 4)},
       {},
       {{0, 0, 1}, {0, 3, 1}}},
      {"a lit row",
       {vertex(2, 0), vertex(2, 1), vertex(2, 2), vertex(2, 3), vertex(2, 4)},
       {},
       {{1, 0, 4}}},
      {"lit but all turned away",
       {vertex(1, 1)},
       {vertex(0, 0), vertex(0, 1), vertex(0, 2), vertex(0, 3), vertex(0, 4), vertex(1, 0),
        vertex(1, 1), vertex(1, 2), vertex(1, 3), vertex(1, 4), vertex(2, 0), vertex(2, 1),
        vertex(2, 2), vertex(2, 3), vertex(2, 4)},
       {}},
      {"a lit row crossing dark sea",
       {vertex(2, 0), vertex(2, 1), vertex(2, 2), vertex(2, 3), vertex(2, 4)},
       {},
       {{1, 0, 1}, {1, 3, 1}},
       {kSlices + 1, kSlices + 2}},
      {"lit and seen at different corners",
       {vertex(0, 1)},
       {vertex(0, 0), vertex(0, 1), vertex(0, 2), vertex(1, 0), vertex(1, 1)},
       {{0, 1, 1}}},
  };
  for (const RunsCase& c : cases) {
    std::vector<float> weights(kColumns * (kStacks + 1), 0);
    std::vector<std::uint8_t> facing(weights.size(), 1);
    std::vector<std::uint8_t> hasLight(kSlices * kStacks, 1);
    for (std::size_t v : c.lit) weights[v] = 0.3f;
    for (std::size_t v : c.unseen) facing[v] = 0;
    for (std::size_t q : c.dark) hasLight[q] = 0;
    std::vector<QuadRun> runs{{9, 9, 9}};  // left over from the last frame
    collectNightQuadRuns(weights, facing, hasLight, kSlices, kStacks, runs);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i], c.runs[i]) << c.name << ": run " << i << " is stack " << runs[i].stack
                                    << ", slices " << runs[i].firstSlice << " + " << runs[i].count;
    }
  }
}

TEST(NightQuadRuns, ArraysTooShortForTheMeshGiveNoRuns) {
  const std::vector<float> weights(kColumns * kStacks, 1);  // one row short
  const std::vector<std::uint8_t> facing(weights.size(), 1);
  const std::vector<std::uint8_t> hasLight(kSlices * kStacks, 1);
  std::vector<QuadRun> runs{{0, 0, 1}};
  collectNightQuadRuns(weights, facing, hasLight, kSlices, kStacks, runs);
  EXPECT_TRUE(runs.empty());
}

// A 16 x 8 night map on a sphere of 2 stacks x 4 slices: each quad covers 4 x 4 texels.
Image nightMap(std::initializer_list<std::pair<int, int>> litTexels) {
  Image map;
  map.width = 16;
  map.height = 8;
  map.format = PixelFormat::rgb24;
  map.pixels.assign(16 * 8 * 3, 0);
  for (auto [x, y] : litTexels) map.pixels[(std::size_t(y) * 16 + x) * 3 + 1] = 1;
  return map;
}

TEST(QuadsWithLight, MarkTheQuadsALightTexelFallsInOrNextTo) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, int>> texels;
    std::vector<std::size_t> litQuads;  // stack x 4 + slice
  };
  const Case cases[] = {
      {"all dark", {}, {}},
      {"inside a quad", {{5, 1}}, {1}},
      {"on a quad's last column: filtering spreads it east", {{7, 1}}, {1, 2}},
      {"on a quad's first row below: spreads north", {{9, 4}}, {2, 6}},
      {"at the seam: wraps to the first slice", {{15, 6}}, {4, 7}},
      {"two places", {{1, 1}, {10, 6}}, {0, 6}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> lit = quadsWithLight(nightMap(c.texels), 4, 2);
    ASSERT_EQ(lit.size(), 8u) << c.name;
    for (std::size_t q = 0; q < lit.size(); ++q) {
      const bool expected = std::find(c.litQuads.begin(), c.litQuads.end(), q) != c.litQuads.end();
      EXPECT_EQ(lit[q] != 0, expected) << c.name << ": quad " << q;
    }
  }
}

TEST(QuadsWithLight, ReadPaletteImagesByTheirColoursAndTakeNothingFromABrokenImage) {
  Image map;
  map.width = 16;
  map.height = 8;
  map.format = PixelFormat::palette8;
  map.palette = {{0, 0, 0}, {40, 30, 10}};
  map.pixels.assign(16 * 8, 0);
  map.pixels[1 * 16 + 5] = 1;   // a light
  map.pixels[6 * 16 + 10] = 0;  // black by its palette entry
  const std::vector<std::uint8_t> lit = quadsWithLight(map, 4, 2);
  EXPECT_EQ(std::count(lit.begin(), lit.end(), 1), 1);
  EXPECT_EQ(lit[1], 1);
  map.pixels.resize(10);  // shorter than its size says
  const std::vector<std::uint8_t> broken = quadsWithLight(map, 4, 2);
  EXPECT_EQ(std::count(broken.begin(), broken.end(), 1), 0);
}

TEST(NightMayBeSeen, OnlyWhereSomeNightLiesWithinTheEyesReach) {
  // 48 slices x 24 stacks: quads of 7.5 x 7.5 degrees, 10.61 across their diagonal.
  const double quadRad = quadSpanRad(48, 24);
  EXPECT_NEAR(radToDeg(quadRad), 10.6066, 1e-4);
  const Vec3d sun{1, 0, 0};
  // At 1.5 radii the eye sees 48.19 degrees round from below it (acos 2/3); with a quad's span
  // on each side of the terminator the night counts once the Sun is 90 - 48.19 - 21.21 = 20.6
  // degrees or more from the point below the eye.
  auto eyeAt = [](double degFromSun, double distance) {
    const double a = degToRad(degFromSun);
    return Vec3d{std::cos(a), std::sin(a), 0} * distance;
  };
  struct Case {
    const char* label;
    Vec3d eye;
    bool seen;
  };
  const Case cases[] = {
      {"over the night side", eyeAt(180, 10), true},
      {"over the terminator", eyeAt(90, 3), true},
      {"from inside the body", eyeAt(0, 0.5), true},
      {"close over noon", eyeAt(0, 1.5), false},
      {"close, 20 degrees from noon", eyeAt(20, 1.5), false},
      {"close, 21 degrees from noon", eyeAt(21, 1.5), true},
      {"far over noon: nearly a hemisphere in view", eyeAt(0, 10), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nightMayBeSeen(sun, c.eye, 1, quadRad), c.seen) << c.label;
  }
}

TEST(SeenReach, TheHorizonAndAQuadsSpanAtMostHalfTheSphereRound) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* label;
    double eyeDistance, quadRad, reachRad;
  };
  const Case cases[] = {
      {"two radii out: the horizon 60 degrees round", 2, 0, pi / 3},
      {"and a quad's span beyond it", 2, 0.1, pi / 3 + 0.1},
      {"inside: everything", 0.5, 0.1, pi},
      {"far out with wide quads: no more than all of it", 1e9, 2, pi},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(seenReachRad(1, c.eyeDistance, c.quadRad), c.reachRad, 1e-9) << c.label;
  }
}

}  // namespace
}  // namespace orbelia::engine
