// The VSOP87 reader against its authors' check values, the truncation rule, and the committed
// truncated table against the full series it was cut from.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "astro/Ephemeris.h"
#include "tools/vsop87/Vsop87File.h"
#include "tools/vsop87/Writer.h"

namespace orbelia::vsop87 {
namespace {

// Feeds VSOP87 text to the parser, the evaluator and the rule that decides which terms to keep,
// then measures the shipped ephemeris. The first three tests use data written in this file and
// always run. The last two load all eight planets through readAllSeries and skip when the check
// file is absent. One compares the full series with the published positions, and the other uses
// those same series as the reference for astro::heliocentricKm.
const std::string kDataDir = ORBELIA_VSOP87_DATA_DIR;

// Only the check file is probed. If it is present but a planet's series file is not, the data
// tests run and fail instead of skipping.
bool haveData() { return std::ifstream(kDataDir + "/vsop87.chk").good(); }

// Two series of one term each, as the file lays them out.
constexpr const char* kTinyFile =
    " VSOP87 VERSION B2    EARTH     VARIABLE 1 (LBR)       *T**0      2 TERMS    HELIOCENTRIC\n"
    " 2310    1  0  0  0  0  0  0  0  0  0  0  0  0  0.00000000000     1.75347045673     "
    "1.75347045673 0.00000000000       0.00000000000 \n"
    " 2310    2  0  0  1  0  0  0  0  0  0  0  0  0 -0.00748171065    -0.03256824820     "
    "0.03341656453 4.66925680415    6283.07584999140 \n"
    " VSOP87 VERSION B2    EARTH     VARIABLE 3 (LBR)       *T**1      1 TERMS    HELIOCENTRIC\n"
    " 2330    1  0  0  1  0  0  0  0  0  0  0  0  0  0.00000000000     0.00103018607     "
    "0.00103018607 1.10748968172    6283.07584999140 \n";

TEST(Vsop87File, ReadsTermsAndEvaluatesThem) {
  std::string error;
  const auto series = parseSeries(kTinyFile, error);
  ASSERT_TRUE(series.has_value()) << error;
  EXPECT_EQ(series->planet, "EARTH");
  // ASSERT, not EXPECT, because the next lines index into the vector. The first index is the
  // header's VARIABLE minus one and the second is the T** power, so VARIABLE 3 with T**1 lands in
  // terms[2][1].
  ASSERT_EQ(series->terms[0][0].size(), 2u);
  EXPECT_EQ(series->terms[0][0][1].amplitudeText, "0.03341656453");
  // The amplitude is also held as an integer in units of 1e-11, one unit per last printed decimal:
  // 0.03341656453 becomes 3341656453.
  EXPECT_EQ(series->terms[0][0][1].amplitudeE11, 3341656453);
  ASSERT_EQ(series->terms[2][1].size(), 1u);
  const double t = 0.25;
  EXPECT_DOUBLE_EQ(evaluate(*series, 0, t),
                   1.75347045673 + 0.03341656453 * std::cos(4.66925680415 + 6283.07584999140 * t));
  EXPECT_DOUBLE_EQ(evaluate(*series, 2, t),
                   t * 0.00103018607 * std::cos(1.10748968172 + 6283.07584999140 * t));
}

TEST(Vsop87File, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    std::string text;
    const char* errorPart;
  };
  const std::string header = std::string(kTinyFile).substr(0, std::string(kTinyFile).find('\n'));
  const Case cases[] = {
      {"", "no series"},
      {"garbage\n", "line 1"},
      {header + "\n", "line 2: missing term"},  // two terms promised, none given
      {header + "\n 2310 1 0 x.1 4.2 1.0\n", "line 2: unreadable"},         // not numbers
      {header + "\n 2310 1 0.0000000001 4.2 1.0\n", "line 2: unreadable"},  // ten decimals
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseSeries(c.text, error).has_value()) << c.text;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(Vsop87File, KeepsTermsFromTheirSizeOverTwoCenturies) {
  struct Case {
    long long amplitudeE11;
    int variable, power;
    long long distanceMilliAu;
    bool kept;
  };
  // Each pair straddles the limit by one unit of 1e-11. For t^1 the amplitude counts a tenth,
  // 3000000 * 0.1 = 300000, and a radius term is divided by the distance, 9000000 / 30 = 300000.
  const Case cases[] = {
      {300000, 0, 0, 1000, true},   {299999, 0, 0, 1000, false},    // 3e-6 rad, just
      {3000000, 1, 1, 1000, true},  {2999999, 1, 1, 1000, false},   // times 0.1 for t^1
      {300000, 2, 0, 1000, true},   {299999, 2, 0, 1000, false},    // au at 1 au
      {9000000, 2, 0, 30000, true}, {8999999, 2, 0, 30000, false},  // au at Neptune's 30 au
  };
  for (const Case& c : cases) {
    Term term;
    term.amplitudeE11 = c.amplitudeE11;
    EXPECT_EQ(keepTerm(term, c.variable, c.power, c.distanceMilliAu), c.kept)
        << c.amplitudeE11 << " variable " << c.variable << " power " << c.power;
  }
}

// "VSOP87B  EARTH       JD2451545.0 ..." then "l ... rad b ... rad r ... au".
struct CheckValue {
  std::string planet;
  double jd, l, b, r;
};

std::vector<CheckValue> readCheckValues() {
  std::ifstream file(kDataDir + "/vsop87.chk");
  std::vector<CheckValue> values;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string version, planet, jd;
    // Rows of other VSOP87 versions, blank lines and number lines are all passed over here. A
    // match means the very next line holds its values.
    if (!(words >> version >> planet >> jd) || version != "VSOP87B") continue;
    // substr(2) drops the "JD" prefix, which std::stod could not parse.
    CheckValue value{planet, std::stod(jd.substr(2)), 0, 0, 0};
    std::getline(file, line);
    std::istringstream numbers(line);
    std::string name, unit;
    numbers >> name >> value.l >> unit >> name >> value.b >> unit >> name >> value.r;
    values.push_back(value);
  }
  return values;
}

std::array<Series, 8> readAllSeries() {
  std::array<Series, 8> planets;
  for (size_t p = 0; p < kPlanets.size(); ++p) {
    std::string error;
    auto series = readSeriesFile(kDataDir + "/VSOP87B." + kPlanets[p].fileSuffix, error);
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. A
    // planet that fails to load keeps its default Series and the others are still read.
    EXPECT_TRUE(series.has_value()) << error;
    if (series) planets[p] = std::move(*series);
  }
  return planets;
}

TEST(Vsop87Data, FullSeriesGiveTheAuthorsCheckValues) {
  if (!haveData()) GTEST_SKIP() << kDataDir << " absent";
  const auto planets = readAllSeries();
  const auto values = readCheckValues();
  // Eight planets at ten dates each. Without this count an empty or misread check file would let
  // the loop pass with nothing compared.
  ASSERT_EQ(values.size(), 8u * 10u);
  for (const CheckValue& v : values) {
    size_t p = 0;
    while (p < kPlanets.size() && planets[p].planet != v.planet) ++p;
    ASSERT_LT(p, kPlanets.size()) << v.planet;
    // Time is in thousands of Julian years from J2000, so JD 2451545.0 gives 0.
    const double t = (v.jd - 2451545.0) / 365250.0;
    // Longitudes may differ by whole turns, so the difference is reduced to between -pi and pi:
    // 6.2831 against 0.0001 counts as a near match.
    const double l = std::remainder(evaluate(planets[p], 0, t) - v.l, 2 * M_PI);
    EXPECT_NEAR(l, 0, 1e-9) << v.planet << " JD" << v.jd;
    EXPECT_NEAR(evaluate(planets[p], 1, t), v.b, 1e-9) << v.planet << " JD" << v.jd;
    EXPECT_NEAR(evaluate(planets[p], 2, t), v.r, 1e-9) << v.planet << " JD" << v.jd;
  }
}

TEST(Vsop87Data, TruncatedTableStaysWithinArcsecondsOfTheFullSeries) {
  if (!haveData()) GTEST_SKIP() << kDataDir << " absent";
  const auto planets = readAllSeries();
  // Must stay in the order of kPlanets, because the same index picks the full series and the body
  // to compare with it.
  const astro::Body bodies[8] = {astro::Body::Mercury, astro::Body::Venus,   astro::Body::Earth,
                                 astro::Body::Mars,    astro::Body::Jupiter, astro::Body::Saturn,
                                 astro::Body::Uranus,  astro::Body::Neptune};
  // 1900 to 2100 every 97 days: the truncation costs under 10" as seen from the Sun, which even
  // Mars at opposition magnifies to under 0.02 degrees from the Earth.
  for (size_t p = 0; p < 8; ++p) {
    double worstArcsec = 0;
    for (double jd = 2415020.5; jd < 2488070.5; jd += 97) {
      // Runs from about -0.1 to 0.1 over the sampled dates.
      const double t = (jd - 2451545.0) / 365250.0;
      const double l = evaluate(planets[p], 0, t), b = evaluate(planets[p], 1, t);
      const double r = evaluate(planets[p], 2, t) * astro::kKmPerAu;
      const astro::Vec3 full = {r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l),
                                r * std::sin(b)};
      const astro::Vec3 cut = astro::heliocentricKm(bodies[p], jd);
      const double dx = full.x - cut.x, dy = full.y - cut.y, dz = full.z - cut.z;
      // The length of the whole position error over the Sun's distance, times 206265 arcseconds
      // per radian. Errors in radius therefore count as well as errors in direction; at 1 au, 10"
      // is about 7250 km.
      worstArcsec = std::fmax(worstArcsec, std::sqrt(dx * dx + dy * dy + dz * dz) / r * 206265);
    }
    EXPECT_LT(worstArcsec, 10) << kPlanets[p].name;
  }
}

}  // namespace
}  // namespace orbelia::vsop87
