// The calendar the caption shows and the command line reads, and the step from UTC to TT.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/Time.h"

namespace orbelia::astro {
namespace {

// The comparison is on the whole string, so padding and signs are fixed as well as the date: years
// are padded to four digits, years before 0 carry a minus, and years past 9999 a plus. Cases come
// in pairs around a boundary, such as 4107542340 and the value 60 seconds later, which must step
// from 28 February straight to 1 March 2100.
TEST(CalendarDate, KnownMomentsReadAsTheirDates) {
  struct Case {
    double unixSeconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "1970-01-01 00:00 UTC"},
      {-1, "1969-12-31 23:59 UTC"},         // the past truncates to the earlier minute
      {59.999, "1970-01-01 00:00 UTC"},     // never rounded up
      {951782400, "2000-02-29 00:00 UTC"},  // 2000 divides by 400: a leap year
      {951868800, "2000-03-01 00:00 UTC"},
      {-2203891200, "1900-03-01 00:00 UTC"},  // 1900 divides by 100 only: no 29 February
      {4107542340, "2100-02-28 23:59 UTC"},
      {4107542400, "2100-03-01 00:00 UTC"},
      {1797516000, "2026-12-17 14:00 UTC"},
      {946684799, "1999-12-31 23:59 UTC"},  // the turn of the century
      {946684800, "2000-01-01 00:00 UTC"},
      {-62135596800, "0001-01-01 00:00 UTC"},
      {-62135596801, "0000-12-31 23:59 UTC"},  // year 0 is 1 BC
      {-62162121600, "0000-02-29 00:00 UTC"},  // and a leap year
      {-63549316800, "-0044-03-15 12:00 UTC"},
      {-377705116800, "-9999-01-01 00:00 UTC"},
      {253402300800, "+10000-01-01 00:00 UTC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatUtcCalendar(c.unixSeconds), c.text) << "unix seconds " << c.unixSeconds;
  }
}

// Only the ending is required of the huge and infinite clocks, since no particular date is
// expected of them. NaN alone has a fixed placeholder, which keeps the same ending.
TEST(CalendarDate, AnyFiniteOrInfiniteClockGivesAText) {
  const double extremes[] = {1e15,
                             -1e15,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  for (double t : extremes) {
    const std::string text = formatUtcCalendar(t);
    EXPECT_NE(text.find(" UTC"), std::string::npos) << t << ": " << text;
  }
  EXPECT_EQ(formatUtcCalendar(std::numeric_limits<double>::quiet_NaN()), "---- UTC");
}

// Seconds, their fraction and the time itself may be left out, and the letters may be lower case.
// A date alone means midnight: 1797516000 less 14 hours (50400 s) is 1797465600.
TEST(Iso8601, MomentsReadAsUnixSeconds) {
  struct Case {
    const char* text;
    double unixSeconds;
  };
  const Case cases[] = {
      {"2026-12-17T14:00Z", 1797516000},          {"2026-12-17T14:00:30Z", 1797516030},
      {"2026-12-17T14:00:30.25Z", 1797516030.25}, {"2026-12-17t14:00z", 1797516000},
      {"2026-12-17T14:00+00:00", 1797516000},     {"2026-12-17", 1797465600},
      {"2000-02-29T00:00Z", 951782400},           {"-0044-03-15T12:00Z", -63549316800},
      {"+10000-01-01T00:00Z", 253402300800},      {"1969-12-31T23:59:59Z", -1},
  };
  for (const Case& c : cases) {
    const auto parsed = parseIso8601Utc(c.text);
    // This must be an ASSERT: reading an empty optional on the next line would be undefined, so
    // the test stops here instead.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*parsed, c.unixSeconds) << c.text;
  }
}

// Refusal is an empty optional. Another zone is refused, not converted, and a day past the month's
// end is refused, not carried into the next month.
TEST(Iso8601, TextsThatAreNoUtcMomentAreRefused) {
  const char* refused[] = {
      "",
      "2026-12-17T14:00",        // no zone: a local time
      "2026-12-17T14:00+01:00",  // another zone
      "2026-02-29T00:00Z",       // 2026 is no leap year
      "1900-02-29T00:00Z",       // nor is 1900
      "2026-13-01T00:00Z",
      "2026-00-10T00:00Z",
      "2026-04-31T00:00Z",
      "2026-12-00T00:00Z",
      "2026-12-17T24:00Z",
      "2026-12-17T23:60Z",
      "2026-12-17T23:59:60Z",
      "2026-12-17T14:00Zjunk",
      "26-12-17T14:00Z",
      "20261-12-17T14:00Z",  // unsigned: 4 digits
      "2026-12-17T14Z",
      "2026-12-17T14:00:30.Z",
      "+1234567-01-01T00:00Z",
      "now",
      "2026/12/17",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(parseIso8601Utc(text).has_value()) << text;
  }
}

// The steps run from about the year -10700 to 14600, so signed five-digit years make the round
// trip too.
TEST(Iso8601, CalendarDatesReadBackToTheSameMinute) {
  for (double t = -4e11; t < 4e11; t += 9.87654321e9) {
    // The text drops the seconds, so the parsed value can only match the start of the minute.
    // Floor, not truncation, gives that before 1970: -1 becomes -60.
    const double minute = std::floor(t / 60) * 60;
    std::string text = formatUtcCalendar(t);  // "YYYY-MM-DD HH:MM UTC"
    // Cuts the four characters of " UTC", which leaves the space between date and time as the one
    // to turn into T.
    text = text.substr(0, text.size() - 4);
    text[text.find(' ')] = 'T';
    const auto parsed = parseIso8601Utc(text + "Z");
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_DOUBLE_EQ(*parsed, minute) << text;
  }
}

// From 1972 on the offset is 32.184 s plus the leap seconds so far: 32.184 + 37 = 69.184. The two
// moments around New Year 2017 are one second apart and must differ by a whole second.
TEST(TerrestrialTime, LeapSecondsAndDeltaT) {
  struct Case {
    const char* utc;
    double ttMinusUtcSeconds, toleranceSeconds;
  };
  const Case cases[] = {
      {"2026-12-17T14:00Z", 69.184, 1e-9},  // 37 leap seconds since 2017
      {"2016-12-31T23:59:59Z", 68.184, 1e-9}, {"2017-01-01T00:00Z", 69.184, 1e-9},
      {"1999-06-01T00:00Z", 64.184, 1e-9},    {"1972-01-01T00:00Z", 42.184, 1e-9},
      {"1971-12-31T23:00Z", 42.2, 0.5},  // Delta T's fit meets the table
      {"1950-01-01T00:00Z", 29.1, 1.0},       {"1900-01-01T00:00Z", -2.8, 1.0},
      {"2040-01-01T00:00Z", 69.184, 1e-9},  // no leap seconds announced
  };
  for (const Case& c : cases) {
    const double jd = julianDateUtc(*parseIso8601Utc(c.utc));
    EXPECT_NEAR(terrestrialMinusUtcSeconds(jd), c.ttMinusUtcSeconds, c.toleranceSeconds) << c.utc;
    // The tolerance is wider here because a double near 2.46 million days has steps of about 40
    // microseconds, and the difference of two Julian dates cannot be finer than that.
    EXPECT_NEAR((terrestrialTimeJd(jd) - jd) * kSecondsPerDay, terrestrialMinusUtcSeconds(jd), 1e-4)
        << c.utc;
  }
}

// The offset must be positive on both sides of the present. The year 2500 has to exceed 100 s
// although 2040 still has 69.184 s, so the last leap second count may not be carried on for ever.
TEST(TerrestrialTime, FiniteAndGrowingFarFromNow) {
  const double years[] = {-10000, -1000, 1000, 2500, 10000};
  for (double year : years) {
    const double jd = kJulianDateJ2000 + (year - 2000) * 365.25;
    const double offset = terrestrialMinusUtcSeconds(jd);
    EXPECT_TRUE(std::isfinite(offset)) << year;
    EXPECT_GT(offset, 100) << year;  // the Earth's slowing shows far from now either way
  }
  // Exact equality: zero Unix seconds must add no rounding to the epoch.
  EXPECT_EQ(julianDateUtc(0), kJulianDateUnixEpoch);
}

}  // namespace
}  // namespace orbelia::astro
