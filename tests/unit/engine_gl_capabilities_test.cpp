// How the renderer keeps stars round and figure lines thin on whatever GL it meets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/GlCapabilities.h"

namespace orbelia::engine {
namespace {

// A probe block as glReadPixels would give it: black, with a white disc or square of the
// probe's size at its centre (coverage given per pixel by `lit`).
std::vector<std::uint8_t> probeBlock(auto lit) {
  // Four bytes a pixel, rows one after another with no padding between them. The fill leaves the
  // alpha at 0 as well, so the loop has to write it for unlit pixels too.
  std::vector<std::uint8_t> rgba(kProbeBlockPx * kProbeBlockPx * 4, 0);
  for (int y = 0; y < kProbeBlockPx; ++y) {
    for (int x = 0; x < kProbeBlockPx; ++x) {
      // Samples at the pixel's centre, measured from the middle of the block. Without the
      // half-pixel shift the shape would sit half a pixel off centre and a symmetrical disc would
      // come out lopsided.
      const std::uint8_t v = lit(x + 0.5 - kProbeBlockPx / 2.0, y + 0.5 - kProbeBlockPx / 2.0);
      for (int c = 0; c < 3; ++c) rgba[(y * kProbeBlockPx + x) * 4 + c] = v;
      // Alpha is opaque whatever the coverage, so the shape can be told from the colour channels
      // alone.
      rgba[(y * kProbeBlockPx + x) * 4 + 3] = 255;
    }
  }
  return rgba;
}

// The reading is three-valued: a black block gives unknown, while a fully lit one counts as a
// square, because its corners are lit too.
TEST(SmoothPointProbe, TellsADiscFromASquareAndNothingFromEither) {
  const double r = kProbePointPx / 2.0;
  struct Case {
    const char* label;
    std::vector<std::uint8_t> block;
    SmoothPointProbe expected;
  };
  const Case cases[] = {
      {"hard-edged disc (Mesa)",
       probeBlock([r](double x, double y) { return std::hypot(x, y) < r ? 255 : 0; }),
       SmoothPointProbe::round},
      {"disc with a soft rim half a pixel wide", probeBlock([r](double x, double y) {
         // Coverage falls in a straight line from full at r − 0.5 to none at r + 0.5. A pixel
         // whose centre lies exactly at r gets 127, as 127.5 is cut to a whole number. A partly
         // lit rim must still read as round.
         return std::uint8_t(255 * std::clamp(r + 0.5 - std::hypot(x, y), 0.0, 1.0));
       }),
       SmoothPointProbe::round},
      {"square: smoothing ignored",
       probeBlock([r](double x, double y) { return std::abs(x) < r && std::abs(y) < r ? 255 : 0; }),
       SmoothPointProbe::square},
      {"nothing drawn", probeBlock([](double, double) { return 0; }), SmoothPointProbe::unknown},
      {"a disc too small to judge",
       probeBlock([](double x, double y) { return std::hypot(x, y) < 1.5 ? 255 : 0; }),
       SmoothPointProbe::round},
      {"everything lit", probeBlock([](double, double) { return 255; }), SmoothPointProbe::square},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readSmoothPointProbe(c.block.data()), c.expected) << c.label;
  // A missing block must be accepted and count as inconclusive, just like one with nothing drawn
  // in it.
  EXPECT_EQ(readSmoothPointProbe(nullptr), SmoothPointProbe::unknown);
}

TEST(RoundPointsChoice, SmoothedPointsWhereRoundElseSpritesAndSpritesOnLlvmpipe) {
  const char* withSprites = "GL_ARB_multitexture GL_ARB_point_sprite GL_EXT_bgra";
  // The longer name begins with the real extension's name, so a plain substring search would find
  // sprites here. Names have to be compared whole, up to the next space; the GL 1.1 and 1.4 cases
  // below depend on it.
  const char* withoutSprites = "GL_ARB_multitexture GL_ARB_point_sprites_extra GL_EXT_bgra";
  const char* nvidia = "NVIDIA GeForce RTX 3060/PCIe/SSE2";
  const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  struct Case {
    const char* label;
    SmoothPointProbe probe;
    float smoothMaxPx;
    GlDescription gl;
    RoundPoints expected;
  };
  // Sprites count as available from GL 2.0, where they are core, or earlier through the extension.
  // Where they are missing the answer is smooth even if the probe saw a square, since there is
  // nothing better to fall back on. A null extension list or an empty description must not stop
  // the choice.
  const Case cases[] = {
      {"round, large enough",
       SmoothPointProbe::round,
       63,
       {"4.6.0 NVIDIA", withSprites, nvidia},
       RoundPoints::smooth},
      {"probe inconclusive: trusted",
       SmoothPointProbe::unknown,
       10,
       {"1.1.0", nullptr, "GDI"},
       RoundPoints::smooth},
      {"square, GL 2.1",
       SmoothPointProbe::square,
       64,
       {"2.1.0", withoutSprites, "Radeon"},
       RoundPoints::sprites},
      {"square, GL 1.5 with the extension",
       SmoothPointProbe::square,
       64,
       {"1.5.0", withSprites, "Radeon"},
       RoundPoints::sprites},
      {"square, GL 1.1 without sprites",
       SmoothPointProbe::square,
       64,
       {"1.1.0", withoutSprites, "GDI Generic"},
       RoundPoints::smooth},
      {"smoothed points capped below the probe",
       SmoothPointProbe::round,
       4,
       {"3.0 Mesa", nullptr, "Intel"},
       RoundPoints::sprites},
      {"llvmpipe, though its points are round",
       SmoothPointProbe::round,
       255,
       {"4.5 (Compatibility Profile) Mesa 22.3.6", withSprites, llvmpipe},
       RoundPoints::sprites},
      {"llvmpipe without sprites",
       SmoothPointProbe::round,
       255,
       {"1.4", withoutSprites, llvmpipe},
       RoundPoints::smooth},
      {"no description at all", SmoothPointProbe::square, 64, {}, RoundPoints::smooth},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseRoundPoints(c.probe, c.smoothMaxPx, c.gl), c.expected) << c.label;
  }
}

TEST(RoundPointCoverage, AFullCentreAnEmptyRimAndQuarterTurnSymmetry) {
  constexpr int kSize = 16;
  const auto a = roundPointCoverage(kSize);
  ASSERT_EQ(a.size(), std::size_t(kSize * kSize));
  // Widened to int so that a failure prints a number and not a character.
  auto at = [&a](int x, int y) { return int(a[std::size_t(y) * kSize + x]); };
  EXPECT_EQ(at(7, 7), 255);
  EXPECT_EQ(at(8, 8), 255);
  for (const auto& [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {1, 1}}) {
    EXPECT_EQ(at(x, y), 0) << "corner " << x << "," << y;
  }
  EXPECT_EQ(at(0, 7), 255) << "the disc reaches the edge's middle";
  // With radius 8 about the centre, this texel's inner corner is 5√2 = 7.07 away and its outer
  // corner 6√2 = 8.49, so the rim cuts through it. Texel (1, 1) starts at 8.49 and stays empty.
  EXPECT_GT(at(2, 2), 0) << "a texel on the rim is partly covered";
  EXPECT_LT(at(2, 2), 255) << "a texel on the rim is partly covered";
  for (int y = 0; y < kSize; ++y) {
    // A quarter turn takes (x, y) to (15 − y, x), for example (2, 5) to (10, 2). It stops at the
    // first mismatch, as one lopsided texel would otherwise bring a flood of failures.
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(at(x, y), at(kSize - 1 - y, x)) << x << "," << y;
  }
  // About the area of the disc: π r² of 255.
  long sum = 0;
  for (const std::uint8_t v : a) sum += v;
  // Dividing by 255 counts partly covered texels as fractions of a whole one: the disc should come
  // to about 201 of the 256.
  EXPECT_NEAR(sum / 255.0, 3.14159265 * 64, 2.0);
}

TEST(SmoothLineWidth, NarrowerThanTheGlDrawsKeepsItsWeightThroughAlpha) {
  struct Case {
    float widthPx, minPx, maxPx;
    SmoothLine expected;
  };
  // Below the minimum, the line is widened to it and the alpha takes the ratio asked / drawn, 0.5
  // / 1 = 0.5. Above the maximum, the width is cut and the alpha stays 1, since it cannot make up
  // for lost width. A zero width or an unusable range passes through unchanged.
  const Case cases[] = {
      {0.5f, 1, 255, {1, 0.5f}},    // Mesa: 1 px at half strength
      {0.5f, 0.5f, 10, {0.5f, 1}},  // drawn as asked
      {2, 1, 255, {2, 1}},         {20, 0.5f, 10, {10, 1}},
      {0.5f, 0, 0, {0.5f, 1}},  // range unknown
      {0.5f, 2, 1, {0.5f, 1}},  // nonsense range
      {0, 1, 10, {0, 1}},
  };
  for (const Case& c : cases) {
    const SmoothLine line = smoothLineFor(c.widthPx, c.minPx, c.maxPx);
    EXPECT_FLOAT_EQ(line.widthPx, c.expected.widthPx) << c.widthPx << " in " << c.minPx;
    EXPECT_FLOAT_EQ(line.alphaScale, c.expected.alphaScale) << c.widthPx << " in " << c.minPx;
  }
}

}  // namespace
}  // namespace orbelia::engine
