// The HUD and caption texts: the simulated date, distances and the frame rate.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "form/StatusText.h"

namespace orbelia::form {
namespace {

TEST(formatSimDate, CountsGregorianDaysFromTheLastDaysOf1899) {
  // Day 2 is 1900-01-01. Adding 31 + 28 days gives 61 for 1 March, and a century with 24 leap days
  // (36524) gives 36526 for 2000-01-01. The row just below 1.0 must round up to the next day
  // instead of showing hour 23.
  const std::pair<double, const char*> cases[] = {
      {0.0, "99:12:30:00"},
      {1.0, "99:12:31:00"},
      {2.0, "00:01:01:00"},
      {2.5, "00:01:01:12"},
      {2.0 + 23.0 / 24, "00:01:01:23"},
      {61.0, "00:03:01:00"},  // 1900 is no leap year in the Gregorian calendar...
      {60.0, "00:02:28:00"},
      {36'526.0, "00:01:01:00"},  // ...but 2000 is: 2000-01-01
      {36'585.0, "00:02:29:00"},
      {1.0 - 1e-12, "99:12:31:00"},
      {45'000.75, "23:03:15:18"},
  };
  for (const auto& [days, expected] : cases) EXPECT_EQ(formatSimDate(days), expected) << days;
  EXPECT_EQ(formatSimDate(2.5, '.'), "00.01.01.12");
}

TEST(surfaceDistanceKm, MeasuresFromTheSurfaceAndShrinksPluto) {
  // (0.25 - 0.1) * 60000 = 9000. Pluto's 9.61 units count a tenth, and a point inside the body
  // gives a negative distance, not zero.
  EXPECT_EQ(formatDistance(surfaceDistanceKm(0.25f, 0.1f, false)), "9000.0 km");
  EXPECT_EQ(formatDistance(surfaceDistanceKm(40.0f, 10.9f, false)), "1746000.0 km");
  EXPECT_EQ(formatDistance(surfaceDistanceKm(10.0f, 0.39f, true)), "57660.0 km");
  EXPECT_EQ(formatDistance(surfaceDistanceKm(0.05f, 0.1f, false)), "-3000.0 km");
}

TEST(formatFrameRate, OneDecimalAndAPoint) {
  EXPECT_EQ(formatFrameRate(59.96f), "60.0 FPS");
  EXPECT_EQ(formatFrameRate(0.0f), "0.0 FPS");
}

// Restores the C number format however the test ends.
struct NumericLocale {
  ~NumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
};

TEST(formatFrameRate, APointEvenWhereTheLocaleWritesADecimalComma) {
  // Declared before the locale changes, so the skip and a failed assertion also pass through its
  // destructor.
  NumericLocale restore;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no de_DE.UTF-8 or fr_FR.UTF-8 locale here (scripts/setup makes de_DE.UTF-8)";
  }
  char plain[16];
  std::snprintf(plain, sizeof plain, "%.1f", 12.34);
  // Proves the locale affects printf; otherwise the checks below would show nothing.
  ASSERT_STREQ(plain, "12,3") << "this locale does not write a decimal comma";
  EXPECT_EQ(formatFrameRate(12.34f), "12.3 FPS");
  // 1.25 is exact in binary, a true tie, and the even digit is expected.
  EXPECT_EQ(formatDistance(1.25f), "1.2 km");
  EXPECT_EQ(formatDistance(-3000.0f), "-3000.0 km");
}

}  // namespace
}  // namespace orbelia::form
