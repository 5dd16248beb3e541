// The catalogue's fixed columns, the rounding to the table's units and the colour rule.
#include "tools/startables/Catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orbelia::startables {
namespace {

// Columns of bsc5.dat, 1-based and inclusive as the catalogue's description gives them.
struct Columns {
  std::size_t first, last;
};
constexpr Columns kHr{1, 4};
constexpr Columns kRaHours{76, 77}, kRaMinutes{78, 79}, kRaSeconds{80, 83};
constexpr Columns kDecSign{84, 84}, kDecDegrees{85, 86}, kDecMinutes{87, 88}, kDecSeconds{89, 90};
constexpr Columns kV{103, 107};
constexpr Columns kBv{110, 114};
constexpr Columns kPosition{kRaHours.first, kDecSeconds.last};

// The field's characters; lines are stored without their trailing blanks, so a field past
// the end of the line is blank.
std::string_view field(std::string_view line, Columns c) {
  if (line.size() < c.first) return {};
  return line.substr(c.first - 1, std::min(line.size(), c.last) - (c.first - 1));
}

bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) { return ch == ' '; });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw InputError(where + ": " + what);
}

bool allDigits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

int digitsValue(std::string_view s) {
  int value = 0;
  for (const char ch : s) value = value * 10 + (ch - '0');
  return value;
}

// A zero-padded unsigned field of exactly its width, at most `max`.
int fixedField(std::string_view line, Columns c, int max, const char* name,
               const std::string& where) {
  const std::string_view s = field(line, c);
  if (s.size() != c.last - c.first + 1 || !allDigits(s)) {
    fail(where, std::string(name) + " \"" + std::string(s) + "\" is not a number");
  }
  const int value = digitsValue(s);
  if (value > max) fail(where, std::string(name) + " " + std::string(s) + " is out of range");
  return value;
}

// A decimal such as "-0.04", " 7.0 " or "+1.5" in hundredths; no value when it is not one.
std::optional<int> hundredths(std::string_view text) {
  std::string_view s = trim(text);
  int sign = 1;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    sign = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  if (!allDigits(whole) || whole.size() > 3 || fraction.size() > 2 ||
      (!fraction.empty() && !allDigits(fraction))) {
    return std::nullopt;
  }
  int value = digitsValue(whole) * 100;
  if (fraction.size() >= 1) value += (fraction[0] - '0') * 10;
  if (fraction.size() == 2) value += fraction[1] - '0';
  return sign * value;
}

// n / d to the nearest integer, halves away from zero (d > 0).
int roundedQuotient(int n, int d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }

struct TintKnot {
  int bvHundredths;
  Tint tint;
};

// The tint between two knots runs linearly; outside them it holds the end's.
// clang-format off
constexpr TintKnot kTintKnots[] = {
    {0,   {232, 240, 255}},  // Vega: bluish white
    {15,  {255, 255, 255}},  // white
    {60,  {255, 255, 178}},  // Polaris: yellow
    {71,  {255, 248, 178}},  // alpha Centauri
    {123, {255, 212, 178}},  // Arcturus
    {158, {255, 204, 178}},  // Mirach: orange
};
// clang-format on

// Nearest integer where an exact half (give or take the arithmetic's last bits) goes down,
// so that 255 / 1.2 comes out as 212 on every machine.
int roundHalfDown(double value) { return int(std::ceil(value - 0.5 - 1e-9)); }

}  // namespace

std::optional<CatalogueStar> parseCatalogueLine(std::string_view line, const std::string& where) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view hr = trim(field(line, kHr));
  if (!allDigits(hr)) fail(where, "catalogue number \"" + std::string(hr) + "\" is not a number");
  // Novae and clusters carry no position; they are not stars of the sky.
  if (blank(field(line, kPosition))) return std::nullopt;

  CatalogueStar star;
  star.hr = digitsValue(hr);
  const int hours = fixedField(line, kRaHours, 23, "right ascension hours", where);
  const int minutes = fixedField(line, kRaMinutes, 59, "right ascension minutes", where);
  const std::string_view secondsField = field(line, kRaSeconds);
  if (secondsField.size() != 4 || secondsField[2] != '.' || !allDigits(secondsField.substr(0, 2)) ||
      !allDigits(secondsField.substr(3))) {
    fail(where, "right ascension seconds \"" + std::string(secondsField) + "\" is not a number");
  }
  const int tenthsOfSecond = digitsValue(secondsField.substr(0, 2)) * 10 + (secondsField[3] - '0');
  if (tenthsOfSecond >= 600) fail(where, "right ascension seconds out of range");
  // Tenths of a second of time; 2400 of them make a degree.
  const int raTenths = (hours * 3600 + minutes * 60) * 10 + tenthsOfSecond;
  star.raHundredthsDeg = roundedQuotient(raTenths, 24) % 36000;  // 23h59m59.9s rounds to 0

  const std::string_view sign = field(line, kDecSign);
  if (sign != "+" && sign != "-") {
    fail(where, "declination sign \"" + std::string(sign) + "\" is neither + nor -");
  }
  const int degrees = fixedField(line, kDecDegrees, 90, "declination degrees", where);
  const int arcMinutes = fixedField(line, kDecMinutes, 59, "declination minutes", where);
  const int arcSeconds = fixedField(line, kDecSeconds, 59, "declination seconds", where);
  const int decArcSeconds = degrees * 3600 + arcMinutes * 60 + arcSeconds;
  if (decArcSeconds > 90 * 3600) fail(where, "declination beyond the pole");
  star.decHundredthsDeg = (sign == "-" ? -1 : 1) * roundedQuotient(decArcSeconds, 36);

  const std::string_view v = field(line, kV);
  const std::optional<int> vHundredths = hundredths(v);
  if (!vHundredths) fail(where, "visual magnitude \"" + std::string(v) + "\" is not a number");
  star.vHundredthsMag = *vHundredths;

  const std::string_view bv = field(line, kBv);
  if (!blank(bv)) {
    star.bvHundredthsMag = hundredths(bv);
    if (!star.bvHundredthsMag) {
      fail(where, "B-V colour index \"" + std::string(bv) + "\" is not a number");
    }
  }
  return star;
}

std::vector<CatalogueStar> readCatalogue(std::istream& in, const std::string& fileName) {
  std::vector<CatalogueStar> stars;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (blank(line)) continue;
    if (auto star = parseCatalogueLine(line, fileName + ":" + std::to_string(number))) {
      stars.push_back(*star);
    }
  }
  if (in.bad()) throw InputError(fileName + ": read error");
  return stars;
}

Tint tintFromColorIndex(std::optional<int> bvHundredthsMag) {
  if (!bvHundredthsMag) return {255, 255, 255};
  const int bv = *bvHundredthsMag;
  const auto first = std::begin(kTintKnots);
  const auto last = std::end(kTintKnots) - 1;
  if (bv <= first->bvHundredths) return first->tint;
  if (bv >= last->bvHundredths) return last->tint;
  const auto upper =
      std::find_if(first, last + 1, [bv](const TintKnot& k) { return k.bvHundredths >= bv; });
  const TintKnot& lo = *(upper - 1);
  const TintKnot& hi = *upper;
  const double t = double(bv - lo.bvHundredths) / double(hi.bvHundredths - lo.bvHundredths);
  auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return {mix(lo.tint.red, hi.tint.red), mix(lo.tint.green, hi.tint.green),
          mix(lo.tint.blue, hi.tint.blue)};
}

int tableMagnitudeTenths(int vHundredthsMag) {
  return std::max(0, roundedQuotient(vHundredthsMag, 10));
}

namespace {
double brightestChannelExact(int magnitudeTenths) {
  if (magnitudeTenths <= 35) return 255;
  return 255 * std::pow(1.2, -(magnitudeTenths - 30) / 10.0);
}
}  // namespace

int brightestChannel(int magnitudeTenths) {
  return roundHalfDown(brightestChannelExact(magnitudeTenths));
}

std::uint32_t starColor(int magnitudeTenths, std::optional<int> bvHundredthsMag) {
  const Tint tint = tintFromColorIndex(bvHundredthsMag);
  const double brightest = brightestChannelExact(magnitudeTenths);
  auto channel = [brightest](double c) {
    return std::uint32_t(std::clamp(roundHalfDown(c / 255 * brightest), 0, 255));
  };
  return channel(tint.red) | channel(tint.green) << 8 | channel(tint.blue) << 16;
}

std::vector<StarRow> buildStarTable(const std::vector<CatalogueStar>& catalogue) {
  std::vector<StarRow> rows;
  rows.reserve(catalogue.size());
  for (const CatalogueStar& star : catalogue) {
    const int magnitude = tableMagnitudeTenths(star.vHundredthsMag);
    rows.push_back({star.hr, star.raHundredthsDeg, star.decHundredthsDeg, magnitude,
                    starColor(magnitude, star.bvHundredthsMag)});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const StarRow& a, const StarRow& b) {
    return a.magnitudeTenths < b.magnitudeTenths;
  });
  return rows;
}

}  // namespace orbelia::startables
