// The asset generator's handling of real maps: turning the left edge to longitude 0 (whole
// and fractional turns, across the seam), area averages when shrinking, interpolation when
// enlarging, and the palette images made from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "MapResample.h"

namespace orbelia::tools {
namespace {

// A grey map whose value is column(x) + row(y).
SourceMap greyMap(std::initializer_list<double> columns, std::initializer_list<double> rows) {
  SourceMap map;
  map.width = static_cast<int>(columns.size());
  map.height = static_cast<int>(rows.size());
  for (double row : rows) {
    for (double column : columns) map.rgb.insert(map.rgb.end(), 3, column + row);
  }
  return map;
}

struct TurnCase {
  const char* name;
  double leftEdgeEastDeg;
  int expectedColumn;  // where source column 0 lands on an 8-column map
};

// clang-format off
const TurnCase kTurns[] = {
    {"already at 0", 0, 0},
    {"left edge at the date line", -180, 4},
    {"the same, written as 180 E", 180, 4},
    {"left edge at 90 E", 90, 2},
    {"left edge at 90 W", -90, 6},
    {"more than a turn east", 450, 2},
    {"more than a turn west", -540, 4},
};
// clang-format on

class WholeTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(WholeTurn, PutsEachSourceColumnAtItsLongitude) {
  const TurnCase& c = GetParam();
  const SourceMap source = greyMap({200, 0, 0, 0, 0, 0, 0, 0}, {0, 0});
  const ResampledMap map = resampleMap(source, 8, 2, c.leftEdgeEastDeg);
  for (int x = 0; x < 8; ++x) {
    EXPECT_DOUBLE_EQ(map.at(x, 0, 0), x == c.expectedColumn ? 200 : 0)
        << c.name << ": column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, WholeTurn, testing::ValuesIn(kTurns));

TEST(FractionalTurn, SharesASourcePixelBetweenTheTwoColumnsItSpans) {
  // Eight columns of 45 degrees; source column 0 spans 22.5 to 67.5 E.
  const SourceMap source = greyMap({200, 0, 0, 0, 0, 0, 0, 0}, {0});
  const ResampledMap map = resampleMap(source, 8, 1, 22.5);
  EXPECT_DOUBLE_EQ(map.at(0, 0, 0), 100) << "0 to 45 E holds half of it";
  EXPECT_DOUBLE_EQ(map.at(1, 0, 0), 100) << "45 to 90 E holds the other half";
  for (int x = 2; x < 8; ++x) EXPECT_DOUBLE_EQ(map.at(x, 0, 0), 0) << "column " << x;
}

TEST(Shrinking, AveragesTheAreaUnderEachPixelAcrossTheSeam) {
  // Four columns of 90 degrees, the first from 45 W to 45 E; two output columns of 180.
  const SourceMap source = greyMap({10, 20, 30, 40}, {0, 0});
  const ResampledMap map = resampleMap(source, 2, 1, -45);
  EXPECT_DOUBLE_EQ(map.at(0, 0, 0), (10 / 2.0 + 20 + 30 / 2.0) / 2) << "0 to 180 E";
  EXPECT_DOUBLE_EQ(map.at(1, 0, 0), (30 / 2.0 + 40 + 10 / 2.0) / 2)
      << "180 to 360 E takes the first column's western half across the seam";
}

TEST(Shrinking, KeepsTheMeanOfTheMap) {
  SourceMap source;
  source.width = 64;
  source.height = 32;
  std::uint32_t state = 12345;
  for (int i = 0; i < source.width * source.height * 3; ++i) {
    state = state * 1664525u + 1013904223u;
    source.rgb.push_back(state >> 24);
  }
  const ResampledMap map = resampleMap(source, 16, 8, -180);
  for (int ch = 0; ch < 3; ++ch) {
    double in = 0, out = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) in += source.at(x, y, ch);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) out += map.at(x, y, ch);
    EXPECT_NEAR(out / (16 * 8), in / (64 * 32), 1e-9) << "channel " << ch;
  }
  // Each output pixel is its own 4 x 4 block, half a turn along.
  double block = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 32; x < 36; ++x) block += source.at(x, y, 1);
  EXPECT_DOUBLE_EQ(map.at(0, 0, 1), block / 16);
}

TEST(Enlarging, InterpolatesBetweenPixelCentresWrappingEastWestAndHoldingThePoles) {
  // Columns 0, 100, 200, 100 and rows 0, 1000: each value interpolates on its own.
  const SourceMap source = greyMap({0, 100, 200, 100}, {0, 1000});
  const ResampledMap map = resampleMap(source, 8, 4, 0);
  // Output centres fall a quarter of a source pixel either side of the source's centres.
  const double across[8] = {25, 25, 75, 125, 175, 175, 125, 75};
  const double down[4] = {0, 250, 750, 1000};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_DOUBLE_EQ(map.at(x, y, 2), across[x] + down[y]) << "pixel " << x << "," << y;
    }
  }
}

TEST(Resampling, RefusesToShrinkOneAxisWhileGrowingTheOther) {
  const SourceMap source = greyMap({0, 0, 0, 0}, {0, 0});
  EXPECT_THROW(resampleMap(source, 2, 4, 0), std::invalid_argument);
  EXPECT_THROW(resampleMap(source, 0, 1, 0), std::invalid_argument);
  EXPECT_THROW(resampleMap(SourceMap{}, 2, 1, 0), std::invalid_argument);
}

TEST(Quantising, RoundsHalvesUpAndHoldsTheRange) {
  const ResampledMap map{4, 1, {127.5, 127.49, -3, 300, 0, 254.5, 0.5, 1, 2, 3, 4, 5}};
  const RgbImage image = toRgb8(map);
  EXPECT_EQ(image.at(0, 0).r, 128);
  EXPECT_EQ(image.at(0, 0).g, 127);
  EXPECT_EQ(image.at(0, 0).b, 0);
  EXPECT_EQ(image.at(1, 0).r, 255);
  EXPECT_EQ(image.at(1, 0).b, 255);
  EXPECT_EQ(image.at(2, 0).r, 1);
}

TEST(BrightnessIndex, CutsTheNoiseFloorAndStretchesTheRest) {
  // Greys: below the floor, at it, halfway above it, full; and one pure red.
  const ResampledMap map{5, 1, {3, 3, 3, 4, 4, 4, 129.5, 129.5, 129.5, 255, 255, 255, 255, 0, 0}};
  const IndexImage index = toBrightnessIndex(map, 4);
  EXPECT_EQ(index.at(0, 0), 0) << "noise below the floor";
  EXPECT_EQ(index.at(1, 0), 0) << "the floor itself";
  EXPECT_EQ(index.at(2, 0), 128) << "(129.5 - 4) * 255 / 251 = 127.5, rounded up";
  EXPECT_EQ(index.at(3, 0), 255);
  EXPECT_EQ(index.at(4, 0), 73) << "red weighs 0.299 of white, then stretched like the rest";
  const IndexImage plain = toBrightnessIndex(map);
  EXPECT_EQ(plain.at(0, 0), 3) << "no floor: the grey as it is";
  EXPECT_EQ(plain.at(4, 0), 76) << "red weighs 0.299 of white";
}

TEST(TintedRamp, RunsFromBlackThroughTheTintAndClipsAtWhite) {
  const Palette ramp = tintedRamp(1.1, 1.0, 0.5);
  EXPECT_EQ(ramp[0].r + ramp[0].g + ramp[0].b, 0);
  EXPECT_EQ(ramp[100].r, 110);
  EXPECT_EQ(ramp[100].g, 100);
  EXPECT_EQ(ramp[100].b, 50);
  EXPECT_EQ(ramp[255].r, 255) << "1.1 x 255 is clipped";
  for (int i = 1; i < 256; ++i) EXPECT_GE(ramp[i].g, ramp[i - 1].g) << "entry " << i;
}

TEST(MeanTint, TakesTheHueOfTheBrightPixelsOnly) {
  // A dim blue pixel below the threshold, two warm bright ones.
  const ResampledMap map{3, 1, {0, 0, 50, 200, 180, 100, 220, 200, 120}};
  const Tint tint = meanTint(map, 60);
  const double brightness = (299 * 420.0 + 587 * 380.0 + 114 * 220.0) / 1000;
  EXPECT_DOUBLE_EQ(tint.r, 420 / brightness);
  EXPECT_DOUBLE_EQ(tint.b, 220 / brightness);
  const Tint none = meanTint(map, 250);
  EXPECT_EQ(none.r + none.g + none.b, 3) << "nothing bright enough: white";
}

}  // namespace
}  // namespace orbelia::tools
