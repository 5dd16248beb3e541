// A VSOP87 series file read whole (version B: heliocentric longitude, latitude and radius,
// J2000 ecliptic), its evaluation, and the rule that truncates it for the saver's tables.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelia::vsop87 {

// One term A cos(B + C t) t^power; the file's texts are kept so that the written table copies
// them digit for digit.
struct Term {
  std::string amplitudeText;  // rad (L, B) or au (R) per millennium^power
  std::string phaseText;      // rad
  std::string frequencyText;  // rad per Julian millennium
  double amplitude = 0, phaseRad = 0, frequencyRadPerMillennium = 0;
  long long amplitudeE11 = 0;  // amplitude in units of 1e-11, exact from the text
};

inline constexpr int kVariableCount = 3;  // L, B, R
inline constexpr int kPowerCount = 6;     // t^0 .. t^5

struct Series {
  std::string planet;  // as the file names it: "EARTH"
  std::array<std::array<std::vector<Term>, kPowerCount>, kVariableCount> terms;
};

// Reads a file's text; on a malformed line, nothing and `error` says which line and why.
std::optional<Series> parseSeries(std::string_view text, std::string& error);
std::optional<Series> readSeriesFile(const std::string& path, std::string& error);

// The variable (0 L rad, 1 B rad, 2 R au) at t Julian millennia (TDB) from J2000.
double evaluate(const Series& series, int variable, double tMillennia);

// Keeps a term when its largest size over the years the saver is held to (t up to 0.1
// millennia from J2000), as an angle seen from the Sun, reaches 3e-6 rad (0.6"): amplitude
// times 0.1^power, and for R divided by the planet's mean distance. Worked in integers so the
// choice never depends on rounding.
bool keepTerm(const Term& term, int variable, int power, long long meanDistanceMilliAu);
inline constexpr long long kKeepThresholdE11 = 300000;  // 3e-6 rad in units of 1e-11

}  // namespace orbelia::vsop87
