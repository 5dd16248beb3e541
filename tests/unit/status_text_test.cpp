// The HUD and caption texts: the simulated date, distances and the frame rate.
#include <gtest/gtest.h>

#include <clocale>

#include "form/StatusText.h"

namespace orbelia::form {
namespace {

TEST(formatSimDate, CountsGregorianDaysFromTheLastDaysOf1899) {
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
  EXPECT_EQ(formatDistance(surfaceDistanceKm(0.25f, 0.1f, false)), "9000.0 km");
  EXPECT_EQ(formatDistance(surfaceDistanceKm(40.0f, 10.9f, false)), "1746000.0 km");
  EXPECT_EQ(formatDistance(surfaceDistanceKm(10.0f, 0.39f, true)), "57660.0 km");
  EXPECT_EQ(formatDistance(surfaceDistanceKm(0.05f, 0.1f, false)), "-3000.0 km");
}

TEST(formatFrameRate, OneDecimalAndAPointWhateverTheLocale) {
  EXPECT_EQ(formatFrameRate(59.96f), "60.0 FPS");
  EXPECT_EQ(formatFrameRate(0.0f), "0.0 FPS");
  // A locale with a decimal comma must not leak into the texts.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    EXPECT_EQ(formatFrameRate(12.34f), "12.3 FPS");
    EXPECT_EQ(formatDistance(1.25f), "1.2 km");
    std::setlocale(LC_NUMERIC, "C");
  }
}

}  // namespace
}  // namespace orbelia::form
