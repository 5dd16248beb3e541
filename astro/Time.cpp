// Calendar arithmetic in whole days (proleptic Gregorian, any year) and the UTC -> TT step.
#include "astro/Time.h"

#include <cmath>
#include <cstdio>

namespace orbelia::astro {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (era arithmetic: exact for any year that
// fits, negative years included).
long long daysFromCivil(long long year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before. The leap day
  // then falls at the very end of the counted year and shifts no later month.
  year -= month <= 2 ? 1 : 0;
  // Integer division truncates toward zero, so negative years are moved down by 399 first to round
  // toward the past. Year -1 gives era -1 and yearOfEra 399, which keeps yearOfEra in 0..399.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0 for March, 31 for
  // April, 61 for May.
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 is the day count from 0000-03-01 to
  // 1970-01-01. For 1970-01-01 the era is 4 and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  long long year;
  int month;
  int day;
};

// Inverse of daysFromCivil: it goes back to the March-based count, splits off the era with the
// same rounding toward the past, and then peels off year, month and day.
CivilDate civilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // The corrections take out the leap days so that the division by 365 lands on the right year. On
  // the era's last day, 146096, the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399;
  // without the last term it would give 400.
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula of daysFromCivil: day 30 gives 152 / 153 = 0 (31 March) and day 31
  // gives 157 / 153 = 1 (1 April).
  const long long mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be in 1..12, because it indexes the table unchecked.
int daysInMonth(long long year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// TAI - UTC from each leap second on (IERS Bulletin C); none announced after 2017.
struct LeapRow {
  int year;
  int month;
  int taiMinusUtcSeconds;
};
// Rows must stay in ascending date order: the lookup keeps the last row that has begun, and the
// first and last rows mark where the other formulas take over. Each row starts at 00:00 UTC on the
// first of its month.
constexpr LeapRow kLeapSeconds[] = {
    {1972, 1, 10}, {1972, 7, 11}, {1973, 1, 12}, {1974, 1, 13}, {1975, 1, 14}, {1976, 1, 15},
    {1977, 1, 16}, {1978, 1, 17}, {1979, 1, 18}, {1980, 1, 19}, {1981, 7, 20}, {1982, 7, 21},
    {1983, 7, 22}, {1985, 7, 23}, {1988, 1, 24}, {1990, 1, 25}, {1991, 1, 26}, {1992, 7, 27},
    {1993, 7, 28}, {1994, 7, 29}, {1996, 1, 30}, {1997, 7, 31}, {1999, 1, 32}, {2006, 1, 33},
    {2009, 1, 34}, {2012, 7, 35}, {2015, 7, 36}, {2017, 1, 37},
};
constexpr double kTtMinusTaiSeconds = 32.184;

// Delta T (TT - UT) before 1972, seconds: Espenak and Meeus's fits to the historical record
// from 1860, and the long-term parabola before that (both finite at any year).
double deltaTBefore1972Seconds(double year) {
  // The fits are tried from the newest down, so each test needs only its lower bound. Just before
  // 1972 this one gives about 42.25 s, close to the 32.184 + 10 s with which the leap-second table
  // begins.
  if (year >= 1961) {
    const double t = year - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (year >= 1941) {
    const double t = year - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (year >= 1920) {
    const double t = year - 1920;
    return 21.20 + 0.84493 * t - 0.0761 * t * t + 0.0020936 * t * t * t;
  }
  if (year >= 1900) {
    const double t = year - 1900;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
           0.000197 * t * t * t * t;
  }
  if (year >= 1860) {
    const double t = year - 1860;
    return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
           0.0004473624 * t * t * t * t + t * t * t * t * t / 233174;
  }
  // u is in centuries from 1820: the year 1000 gives u = -8.2 and about 2132 s.
  const double u = (year - 1820) / 100;
  return -20 + 32 * u * u;
}

// Reads exactly `count` digits at `pos`.
bool readDigits(std::string_view text, size_t& pos, int count, long long& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // The position moves only when all the digits were read; value may already hold a partial number
  // after a failure, so callers must not use it then.
  pos += count;
  return true;
}

bool readChar(std::string_view text, size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

}  // namespace

double unixSecondsUtc(long long year, int month, int day, int hour, int minute, double second) {
  // Months outside 1..12 roll into the neighbouring years; days roll as plain day counts.
  const long long monthIndex = year * 12 + (month - 1);
  // Rounds toward the past, as the era does. Month 0 of year 0 has index -1, which gives year -1
  // and month 12.
  const long long wholeYear = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const int monthOfYear = static_cast<int>(monthIndex - wholeYear * 12) + 1;
  // The day is added outside daysFromCivil, so it needs no range: day 0 is the last day of the
  // previous month.
  const long long days = daysFromCivil(wholeYear, monthOfYear, 1) + (day - 1);
  return static_cast<double>(days) * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second;
}

double julianDateUtc(double unixSecondsUtc) {
  return kJulianDateUnixEpoch + unixSecondsUtc / kSecondsPerDay;
}

double terrestrialMinusUtcSeconds(double julianDateUtc) {
  // Midnights come back from the Julian date exactly, since they are whole days plus a half, so
  // the comparisons with the row starts below switch at the right instant.
  const double unixSeconds = (julianDateUtc - kJulianDateUnixEpoch) * kSecondsPerDay;
  const double first = unixSecondsUtc(kLeapSeconds[0].year, kLeapSeconds[0].month, 1);
  const double julianYear = 2000.0 + (julianDateUtc - kJulianDateJ2000) / 365.25;
  // Written as a negation so that NaN enters this branch too, where it gets offset 0 instead of a
  // leap-second value.
  if (!(unixSeconds >= first)) {
    return std::isnan(julianDateUtc) ? 0.0 : deltaTBefore1972Seconds(julianYear);
  }
  int taiMinusUtc = kLeapSeconds[0].taiMinusUtcSeconds;
  // Later rows overwrite earlier ones. A date in mid-2016 ends with the 2015 row: 36 + 32.184 =
  // 68.184 s.
  for (const LeapRow& row : kLeapSeconds) {
    if (unixSeconds >= unixSecondsUtc(row.year, row.month, 1)) taiMinusUtc = row.taiMinusUtcSeconds;
  }
  const double offset = kTtMinusTaiSeconds + taiMinusUtc;
  // After the last leap second UTC is assumed to go on without new ones for a few decades;
  // beyond them the Earth's slowing shows as Delta T growing with the square of the centuries.
  const LeapRow& last = kLeapSeconds[std::size(kLeapSeconds) - 1];
  // Counted from 2047, where the added term is zero, so the offset has no jump there. In 2147 it
  // has grown by 32 s.
  const double centuriesAfter = (julianYear - (last.year + 30)) / 100;
  return centuriesAfter > 0 ? offset + 32 * centuriesAfter * centuriesAfter : offset;
}

// The offset is looked up by the UTC date and is in seconds, hence the division into days. Passing
// a date already in TT would add the offset twice.
double terrestrialTimeJd(double julianDateUtc) {
  return julianDateUtc + terrestrialMinusUtcSeconds(julianDateUtc) / kSecondsPerDay;
}

// A single position runs through the text, and each part must match before the next is read. The
// text must end after the date or after a zone; anything else gives nothing.
std::optional<double> parseIso8601Utc(std::string_view text) {
  size_t pos = 0;
  bool negative = false;
  bool signedYear = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    signedYear = true;
    pos = 1;
  }
  long long year = 0;
  const size_t yearStart = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    year = year * 10 + (text[pos] - '0');
    // Tested after each digit, so a long run of digits cannot overflow the year.
    if (year > 999999) return std::nullopt;
    ++pos;
  }
  const size_t yearDigits = pos - yearStart;
  // More than four digits need a sign: "+12026-01-01" is read and "12026-01-01" is refused.
  if (yearDigits < 4 || (!signedYear && yearDigits != 4)) return std::nullopt;
  if (negative) year = -year;
  long long month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double fraction = 0;
  if (!readChar(text, pos, '-') || !readDigits(text, pos, 2, month) || !readChar(text, pos, '-') ||
      !readDigits(text, pos, 2, day)) {
    return std::nullopt;
  }
  // The month is tested first because daysInMonth may only be called with a valid one.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<int>(month))) {
    return std::nullopt;
  }
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != 't') return std::nullopt;
    ++pos;
    if (!readDigits(text, pos, 2, hour) || !readChar(text, pos, ':') ||
        !readDigits(text, pos, 2, minute)) {
      return std::nullopt;
    }
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!readDigits(text, pos, 2, second)) return std::nullopt;
      if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        double scale = 0.1;
        const size_t fractionStart = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          fraction += (text[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        // A separator with no digit after it, as in "30.Z", is refused.
        if (pos == fractionStart) return std::nullopt;
      }
    }
    // Second 60 is refused too, so a leap second cannot be entered.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // The whole remainder must equal a zone, which rules out both a missing zone and trailing
    // characters.
    const std::string_view zone = text.substr(pos);
    if (zone != "Z" && zone != "z" && zone != "+00:00") return std::nullopt;
  }
  return unixSecondsUtc(year, static_cast<int>(month), static_cast<int>(day),
                        static_cast<int>(hour), static_cast<int>(minute),
                        static_cast<double>(second) + fraction);
}

std::string formatUtcCalendar(double unixSecondsUtc) {
  // Whole minutes from the epoch, truncated toward the past; the clamp keeps the integer
  // conversion defined (about 1.7e13 years either way, far past any clock).
  constexpr double kLimitMinutes = 9.0e18;
  double minutes = std::floor(unixSecondsUtc / 60.0);
  if (!std::isfinite(minutes)) return "---- UTC";
  if (minutes > kLimitMinutes) minutes = kLimitMinutes;
  if (minutes < -kLimitMinutes) minutes = -kLimitMinutes;
  const long long wholeMinutes = static_cast<long long>(minutes);
  long long days = wholeMinutes / 1440;
  long long minuteOfDay = wholeMinutes % 1440;
  // The remainder takes the sign of the dividend. Minute -1 gives day 0 and remainder -1,
  // corrected to day -1 and minute 1439: 1969-12-31 23:59.
  if (minuteOfDay < 0) {
    minuteOfDay += 1440;
    --days;
  }
  const CivilDate date = civilFromDays(days);
  char text[64];
  // The minus sign stands in the format and the year is passed positive, so the padding counts
  // digits only: -44 becomes "-0044", not "-044".
  const char* yearFormat = date.year < 0 ? "-%04lld" : date.year > 9999 ? "+%04lld" : "%04lld";
  int length = std::snprintf(text, sizeof text, yearFormat, date.year < 0 ? -date.year : date.year);
  std::snprintf(text + length, sizeof text - length, "-%02d-%02d %02lld:%02lld UTC", date.month,
                date.day, minuteOfDay / 60, minuteOfDay % 60);
  return text;
}

}  // namespace orbelia::astro
