// The HUD's baked scale for a monitor's DPI at the points where the choice can go wrong: between
// two baked scales and exactly halfway, where a wrong rounding makes the HUD a size too small.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/SolarSystem.h"

namespace orbelia::scene {
namespace {

TEST(HudScale, ADpiBetweenBakedScalesTakesTheNearestAndHalfwayTheLarger) {
  struct Row {
    std::uint32_t dpi;
    int percent;
    const char* why;
  };
  // The baked scales are 100, 125, 150, 175, 200, 250 and 300 %; 96 DPI is 100 %.
  const Row rows[] = {
      {104, 100, "108 % is nearer 100 than 125"},
      {110, 125, "115 % is nearer 125: the next lower scale would be a size too small"},
      {108, 125, "112.5 % lies halfway: the larger, so text never shrinks"},
      {130, 125, "135 % is nearer 125 than 150"},
      {132, 150, "137.5 % lies halfway between 125 and 150"},
      {156, 175, "162.5 % lies halfway between 150 and 175"},
      {170, 175, "177 % is nearer 175 than 200"},
      {180, 200, "187.5 % lies halfway between 175 and 200"},
      {216, 250, "225 % lies halfway between 200 and 250"},
      {230, 250, "240 % is nearer 250 than 200"},
      {264, 300, "275 % lies halfway between 250 and 300"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(hudScalePercentForDpi(row.dpi), row.percent) << row.dpi << " DPI: " << row.why;
  }
}

}  // namespace
}  // namespace orbelia::scene
