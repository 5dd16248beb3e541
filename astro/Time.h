// The simulated clock's calendar: Unix seconds (UTC) to Julian dates, Terrestrial Time, and the
// ISO 8601 moment the command line takes and the date the caption shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbelia::astro {

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kJulianDateUnixEpoch = 2440587.5;  // 1970-01-01 00:00 UTC
inline constexpr double kJulianDateJ2000 = 2451545.0;      // 2000-01-01 12:00 TT
inline constexpr double kDaysPerJulianCentury = 36525.0;

// Julian date (UTC) of a Unix time. Leap seconds are not counted by Unix time, so none here.
double julianDateUtc(double unixSecondsUtc);

// TT - UTC in seconds at a UTC Julian date: 32.184 s plus the leap seconds from 1972 on;
// before 1972 and after the last leap second, Delta T from a polynomial fit of the historical
// record (finite for every finite date, growing as the square of the centuries far from now).
double terrestrialMinusUtcSeconds(double julianDateUtc);

// Terrestrial Time Julian date of a UTC Julian date (what every ephemeris here takes as jdTT;
// TDB differs from it by under 2 ms).
double terrestrialTimeJd(double julianDateUtc);

// "2026-12-17T14:00Z", "2026-12-17T14:00:30Z", "2026-12-17T14:00:30.5Z", "2026-12-17" (midnight),
// also "+00:00" in place of "Z" and a lower-case 't'/'z'; years of four digits or a sign and
// four or more digits ("-0044-03-15T12:00Z", astronomical numbering: year 0 is 1 BC). Unix
// seconds, or nothing when the text is not such a moment (a day that the month lacks, 24:00 and
// later, trailing characters, a local time without a zone, a year beyond +-999999).
std::optional<double> parseIso8601Utc(std::string_view text);

// "2026-12-17 14:00 UTC": proleptic Gregorian calendar, minutes truncated (never rounded up into
// the next day), years below 0 and above 9999 with a sign ("-0044-03-15 12:00 UTC",
// "+10000-01-01 00:00 UTC"). A non-finite time gives "---- UTC".
std::string formatUtcCalendar(double unixSecondsUtc);

// Unix seconds of a proleptic Gregorian calendar date and time (UTC); months and days outside
// their ranges roll over as days do.
double unixSecondsUtc(long long year, int month, int day, int hour = 0, int minute = 0,
                      double second = 0.0);

}  // namespace orbelia::astro
