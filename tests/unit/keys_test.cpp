// The key table and the time scale's 32-bit drift and bounds.
#include <gtest/gtest.h>

#include "form/Keys.h"

namespace orbelia::form {
namespace {

// Digits '0' to '3' select targets 0 to 3, and from '4' on the index is one higher, so '4' gives 5
// and '9' gives 10: index 4 has no digit. Space, plus and minus have actions of their own, and the
// other characters tried here end the saver.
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
  // On a US keyboard '=' and '_' share their keys with '+' and '-', so these two pin that the
  // character decides, not the key.
  for (char other : {'a', 'A', 'q', '\x1b', '\r', '\b', '=', '_', '\0'}) {
    EXPECT_EQ(commandForKey(other).action, KeyAction::endRequest) << int(other);
  }
}

TEST(stepTimeScale, DriftsFromExactTenthsAndTheBoundsCatchIt) {
  float scale = 1.0f;
  for (int press = 1; press <= 9; ++press) scale = stepTimeScale(scale, -1);
  EXPECT_FLOAT_EQ(scale, 0.09999993f);
  // EXPECT_FLOAT_EQ forgives four units in the last place. The drift from 0.1 is larger than that,
  // so the two floats must differ outright.
  EXPECT_NE(scale, 0.1f);
  // 0.09999993 less 0.1 is a hair below zero, and the lower bound turns it into exactly 0.
  scale = stepTimeScale(scale, -1);
  EXPECT_EQ(scale, 0.0f) << "the tenth press falls below zero";
  EXPECT_EQ(stepTimeScale(0.0f, -1), 0.0f);

  scale = 1.0f;
  // 289 presses add 28.9, which leaves about 29.9, still short of the upper bound.
  for (int press = 1; press <= 289; ++press) scale = stepTimeScale(scale, +1);
  EXPECT_LT(scale, 30.0f);
  EXPECT_GT(scale, 29.9f);
  scale = stepTimeScale(scale, +1);
  EXPECT_EQ(scale, 30.0f) << "the 290th press lands just above 30";
  EXPECT_EQ(stepTimeScale(30.0f, +1), 30.0f);
}

// The drift to the last bit, as the 32-bit and the 64-bit savers must both give it (x87's
// extended precision must not leave a different float behind).
TEST(stepTimeScale, EachPressLeavesExactlyTheSame32BitValue) {
  const struct {
    int presses;
    float expected;
  } rows[] = {
      {1, 1.1f},        {2, 1.2f},         {3, 1.3000001f},   {5, 1.5000001f},   {10, 2.0000002f},
      {50, 5.9999967f}, {100, 11.000006f}, {200, 21.000044f}, {289, 29.900078f},
  };
  float scale = 1.0f;
  int presses = 0;
  // The scale and the press count carry over from row to row, so the rows must stay in ascending
  // order: the row for 100 makes only the 50 presses after the row for 50.
  for (const auto& row : rows) {
    while (presses < row.presses) {
      scale = stepTimeScale(scale, +1);
      ++presses;
    }
    EXPECT_EQ(scale, row.expected) << "after " << row.presses << " presses of plus";
  }
  scale = 1.0f;
  for (int press = 1; press <= 9; ++press) scale = stepTimeScale(scale, -1);
  EXPECT_EQ(scale, 0.099999927f) << "after nine presses of minus";
}

}  // namespace
}  // namespace orbelia::form
