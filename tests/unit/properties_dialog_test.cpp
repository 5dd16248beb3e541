// The properties dialog's portable part: where its slider stands for a stored focal length.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "dialog/PropertiesDialog.h"

namespace orbelia::dialog {
namespace {

TEST(PropertiesDialogSlider, ShowsTheFocalLengthRoundedToTheNearestIntegerWithinItsRange) {
  struct Case {
    double focal;
    std::int32_t position;
  };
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

}  // namespace
}  // namespace orbelia::dialog
