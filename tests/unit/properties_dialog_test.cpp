// The properties dialog's portable part: where its slider stands for a stored focal length.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "dialog/PropertiesDialog.h"

namespace orbelia::dialog {
namespace {

// Checks two conversions by table: trackBarPosition turns a focal length into a slider position
// from 30 to 70, and choiceIndex turns a list position that was read back into a usable index, or
// 0.
TEST(PropertiesDialogSlider, ShowsTheFocalLengthRoundedToTheNearestIntegerWithinItsRange) {
  struct Case {
    double focal;
    std::int32_t position;
  };
  // Halves go to the even neighbour: 42.5 gives 42 but 43.5 gives 44. Out-of-range values stop at
  // 30 or 70, and NaN gives the middle, 50.
  const Case cases[] = {{42.4, 42},
                        {42.6, 43},
                        {100, 70},
                        {12, 30},
                        {50, 50},
                        {30, 30},
                        {70, 70},
                        {69.5, 70},
                        {42.5, 42},
                        {43.5, 44},
                        {-1e300, 30},
                        {1e300, 70},
                        {std::numeric_limits<double>::quiet_NaN(), 50}};
  for (const Case& c : cases) EXPECT_EQ(trackBarPosition(c.focal), c.position) << c.focal;
}

TEST(PropertiesDialogLists, AReadBackPositionTheListDoesNotHaveGivesTheFirstChoice) {
  struct Case {
    std::int64_t selected;
    std::size_t count;
    std::int32_t index;
  };
  // Positions from 0 to count - 1 pass through; an empty list gives 0 too.
  const Case cases[] = {
      {0, 4, 0}, {3, 4, 3}, {4, 4, 0}, {-1, 4, 0},  // -1: nothing chosen (CB_ERR)
      {1, 2, 1}, {2, 2, 0}, {0, 0, 0}, {std::int64_t{1} << 40, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choiceIndex(c.selected, c.count), c.index) << c.selected << " of " << c.count;
  }
}

}  // namespace
}  // namespace orbelia::dialog
