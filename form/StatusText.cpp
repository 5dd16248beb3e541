// Formatting of the status texts; locale-independent by construction.
#include "form/StatusText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orbelia::form {
namespace {

// Turns numbers into the short status texts. Rates and distances share one formatter, which gives
// a single decimal and a point whatever the locale. The simulated clock goes from fractional days
// to whole milliseconds, then to a day number and an hour, and the day number becomes a calendar
// date.
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::int64_t kMillisecondsPerHour = 3'600'000;
// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t kEpochOffsetDays = -25'569;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian date (H. Hinnant's algorithm).
CivilDate civilFromDays(std::int64_t z) {
  // Moves day 0 to 1 March of year 0, so that the leap day ends each counted year and February
  // needs no special case.
  z += 719'468;
  // Subtracting 146,096 first makes the division round down for negative days, which keeps doe
  // within 0 to 146,096.
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const auto doe = static_cast<unsigned>(z - era * 146'097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

std::string formatFixed1(double value, const char* suffix) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f%s", value, suffix);
  // snprintf follows LC_NUMERIC; the saver always shows a point.
  for (char* c = text; *c; ++c) {
    if (*c == ',') *c = '.';
  }
  return text;
}

}  // namespace

std::string formatFrameRate(float framesPerSecond) { return formatFixed1(framesPerSecond, " FPS"); }

std::string formatFrameRateOverlay(float framesPerSecond) {
  return "FPS: " + formatFixed1(framesPerSecond, "");
}

std::string formatDistance(float kilometres) { return formatFixed1(kilometres, " km"); }

std::string formatSimDate(double simDays, char timeSeparator) {
  // Rounded to the millisecond first, so that 23:59:59.9999 does not read as the day before.
  const auto totalMs = static_cast<std::int64_t>(std::llround(simDays * kMillisecondsPerDay));
  std::int64_t days = totalMs / kMillisecondsPerDay;
  std::int64_t msOfDay = totalMs % kMillisecondsPerDay;
  // Division truncates toward zero, so times before day 0 borrow a day: -0.25 gives days 0 and
  // -21,600,000 ms, corrected to day -1 and hour 18, shown with colons as 99:12:29:18.
  if (msOfDay < 0) {
    msOfDay += kMillisecondsPerDay;
    --days;
  }
  const CivilDate date = civilFromDays(days + kEpochOffsetDays);
  const auto hour = static_cast<unsigned>(msOfDay / kMillisecondsPerHour);
  const auto yy = static_cast<unsigned>(((date.year % 100) + 100) % 100);
  char text[32];
  std::snprintf(text, sizeof text, "%02u%c%02u%c%02u%c%02u", yy, timeSeparator, date.month,
                timeSeparator, date.day, timeSeparator, hour);
  return text;
}

float surfaceDistanceKm(float distanceUnits, float radiusUnits, bool isPluto) {
  // Goes negative when the distance is less than the radius; nothing is clamped.
  float km = (distanceUnits - radiusUnits) * kKilometresPerUnit;
  if (isPluto) km = km / 10.0f;
  return km;
}

}  // namespace orbelia::form
