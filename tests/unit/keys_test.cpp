// The key table and the time scale's 32-bit drift and bounds.
#include <gtest/gtest.h>

#include "form/Keys.h"

namespace orbelia::form {
namespace {

TEST(commandForKey, DigitsShiftPastTheMoonAndEveryOtherCharacterEnds) {
  const std::uint32_t digitTargets[10] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10};
  for (char digit = '0'; digit <= '9'; ++digit) {
    const KeyCommand command = commandForKey(digit);
    EXPECT_EQ(command.action, KeyAction::selectTarget) << digit;
    EXPECT_EQ(command.targetIndex, digitTargets[digit - '0']) << digit;
  }
  EXPECT_EQ(commandForKey(' ').action, KeyAction::randomTarget);
  EXPECT_EQ(commandForKey('+').action, KeyAction::faster);
  EXPECT_EQ(commandForKey('-').action, KeyAction::slower);
  for (char other : {'a', 'A', 'q', '\x1b', '\r', '\b', '=', '_', '\0'}) {
    EXPECT_EQ(commandForKey(other).action, KeyAction::endRequest) << int(other);
  }
}

TEST(stepTimeScale, DriftsFromExactTenthsAndTheBoundsCatchIt) {
  float scale = 1.0f;
  for (int press = 1; press <= 9; ++press) scale = stepTimeScale(scale, -1);
  EXPECT_FLOAT_EQ(scale, 0.09999993f);
  EXPECT_NE(scale, 0.1f);
  scale = stepTimeScale(scale, -1);
  EXPECT_EQ(scale, 0.0f) << "the tenth press falls below zero";
  EXPECT_EQ(stepTimeScale(0.0f, -1), 0.0f);

  scale = 1.0f;
  for (int press = 1; press <= 289; ++press) scale = stepTimeScale(scale, +1);
  EXPECT_LT(scale, 30.0f);
  EXPECT_GT(scale, 29.9f);
  scale = stepTimeScale(scale, +1);
  EXPECT_EQ(scale, 30.0f) << "the 290th press lands just above 30";
  EXPECT_EQ(stepTimeScale(30.0f, +1), 30.0f);
}

}  // namespace
}  // namespace orbelia::form
