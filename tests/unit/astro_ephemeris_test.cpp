// The ephemeris held to PyEphem's reference table (tests/astro/reference.txt), the poles and
// turns that make the seasons and the night side, and every body finite at any clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

#include "astro/Ephemeris.h"
#include "astro/Kepler.h"
#include "astro/Time.h"

namespace orbelia::astro {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

Vec3 unitFromRaDec(double raDeg, double decDeg) {
  return {std::cos(decDeg * kDeg) * std::cos(raDeg * kDeg),
          std::cos(decDeg * kDeg) * std::sin(raDeg * kDeg), std::sin(decDeg * kDeg)};
}

double dotProduct(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 crossProduct(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector less its part along a plane's pole.
Vec3 alongPlane(const Vec3& v, const Vec3& pole) {
  const double k = (v.x * pole.x + v.y * pole.y + v.z * pole.z) /
                   (pole.x * pole.x + pole.y * pole.y + pole.z * pole.z);
  return {v.x - k * pole.x, v.y - k * pole.y, v.z - k * pole.z};
}
double norm(const Vec3& a) { return std::sqrt(dotProduct(a, a)); }

double angleDeg(const Vec3& a, const Vec3& b) {
  const double c = dotProduct(a, b) / (norm(a) * norm(b));
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / kDeg;
}

double jdTTOf(double unixSeconds) { return terrestrialTimeJd(julianDateUtc(unixSeconds)); }

// One line of the reference table: "TIME NAME k1 v1 k2 v2 k3 v3".
struct ReferenceRow {
  double unixSeconds;
  std::string name;
  std::map<std::string, double> values;
};

std::vector<ReferenceRow> readReference() {
  std::ifstream file(ORBELIA_ASTRO_REFERENCE);
  std::vector<ReferenceRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    ReferenceRow row;
    words >> row.unixSeconds >> row.name;
    std::string key;
    double value;
    while (words >> key >> value) row.values[key] = value;
    rows.push_back(row);
  }
  return rows;
}

// The largest miss allowed in direction from the Earth's centre, degrees.
double directionToleranceDeg(Body body) {
  if (body == Body::Pluto) return 0.25;
  if (body == Body::Moon) return 0.3;
  return 0.1;
}

TEST(Ephemeris, PlanetsSunAndMoonStandWhereThePyEphemTableHasThem) {
  const auto rows = readReference();
  ASSERT_GT(rows.size(), 700u) << "reference table " << ORBELIA_ASTRO_REFERENCE;
  int compared = 0;
  for (const ReferenceRow& row : rows) {
    const auto body = bodyFromName(row.name);
    if (!body || isMoon(*body) != (*body == Body::Moon) || !row.values.count("km")) continue;
    const SkyPosition sky = geocentricSkyPosition(*body, jdTTOf(row.unixSeconds));
    const double missDeg = angleDeg(unitFromRaDec(sky.rightAscensionDeg, sky.declinationDeg),
                                    unitFromRaDec(row.values.at("ra"), row.values.at("dec")));
    const std::string where = row.name + " at " + formatUtcCalendar(row.unixSeconds);
    EXPECT_LT(missDeg, directionToleranceDeg(*body)) << where;
    EXPECT_NEAR(sky.distanceKm / row.values.at("km"), 1.0, 2e-3) << where;
    ++compared;
  }
  EXPECT_EQ(compared, 71 * 10);
}

TEST(Ephemeris, SubsolarPointWithinHalfADegreeOfPyEphems) {
  int compared = 0;
  for (const ReferenceRow& row : readReference()) {
    if (row.name != "Subsolar") continue;
    const GeoPoint point = subsolarPoint(row.unixSeconds);
    const double missDeg = angleDeg(unitFromRaDec(point.longitudeDeg, point.latitudeDeg),
                                    unitFromRaDec(row.values.at("lon"), row.values.at("lat")));
    EXPECT_LT(missDeg, 0.5) << formatUtcCalendar(row.unixSeconds);
    EXPECT_GE(point.longitudeDeg, -180);
    EXPECT_LT(point.longitudeDeg, 180);
    ++compared;
  }
  EXPECT_EQ(compared, 71);
}

TEST(Ephemeris, ReportPrintsEveryBodyButTheEarthThenTheSubsolarPoint) {
  const double t = *parseIso8601Utc("2026-12-17T14:00Z");
  const auto lines = ephemerisReport(t);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> names;
  for (const std::string& line : lines) names.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(names.back(), "Subsolar");
  for (Body body : allBodies()) {
    const bool listed = std::find(names.begin(), names.end(), bodyName(body)) != names.end();
    EXPECT_EQ(listed, body != Body::Earth && hasRealElements(body)) << bodyName(body);
  }
  // The report prints what the library computes, to a millionth of a degree.
  const SkyPosition mars = geocentricSkyPosition(Body::Mars, jdTTOf(t));
  std::ostringstream expected;
  expected.imbue(std::locale::classic());
  expected.setf(std::ios::fixed);
  expected.precision(6);
  expected << "Mars ra " << mars.rightAscensionDeg << " dec " << mars.declinationDeg << " km ";
  expected.precision(0);
  expected << mars.distanceKm;
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected.str()), lines.end()) << expected.str();
  // A decimal comma in the environment's locale changes nothing.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
  const auto localised = ephemerisReport(t);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(localised, lines);
}

// The radius PyEphem measures a planet's moons in, km.
double pyEphemRadiusKm(Body planet) {
  return planet == Body::Jupiter ? 71492 : planet == Body::Saturn ? 60268 : 25559;
}

TEST(Ephemeris, FollowedMoonsWithinADegreeOfPyEphemsAboutTheirPlanets) {
  int compared = 0;
  std::map<std::string, double> worstDeg;
  for (const ReferenceRow& row : readReference()) {
    const auto moon = bodyFromName(row.name);
    if (!moon || !row.values.count("x")) continue;
    if (!hasRealElements(*moon)) continue;
    const double raRad = row.values.at("pra") * kDeg, decRad = row.values.at("pdec") * kDeg;
    const Vec3 toward = unitFromRaDec(row.values.at("pra"), row.values.at("pdec"));
    const Vec3 east = {-std::sin(raRad), std::cos(raRad), 0};
    const Vec3 north = {-std::sin(decRad) * std::cos(raRad), -std::sin(decRad) * std::sin(raRad),
                        std::cos(decRad)};
    const double radiusKm = pyEphemRadiusKm(parentOf(*moon));
    const double x = row.values.at("x"), y = row.values.at("y"), z = row.values.at("z");
    // x east, y south, z toward the Earth.
    const Vec3 expected = {(x * east.x - y * north.x - z * toward.x) * radiusKm,
                           (x * east.y - y * north.y - z * toward.y) * radiusKm,
                           (x * east.z - y * north.z - z * toward.z) * radiusKm};
    // Seen as it was when its light left.
    const double lightDays = row.values.at("pkm") / 299792.458 / kSecondsPerDay;
    const Vec3 offset =
        eclipticToEquatorial(satelliteOffsetKm(*moon, jdTTOf(row.unixSeconds) - lightDays));
    // Orbital longitude: both directions laid into the plane of the library's orbit (an inclined
    // orbit's node turns, which the fixed plane of the mean elements does not follow).
    const Vec3 later =
        eclipticToEquatorial(satelliteOffsetKm(*moon, jdTTOf(row.unixSeconds) - lightDays + 0.01));
    const Vec3 pole = crossProduct(offset, later);
    const double missDeg = angleDeg(alongPlane(offset, pole), alongPlane(expected, pole));
    EXPECT_LT(missDeg, 1.0) << row.name << " at " << formatUtcCalendar(row.unixSeconds);
    EXPECT_LT(angleDeg(offset, expected), 3.0)
        << row.name << " at " << formatUtcCalendar(row.unixSeconds);
    EXPECT_NEAR(norm(offset) / norm(expected), 1.0, 0.02) << row.name;
    worstDeg[row.name] = std::fmax(worstDeg[row.name], missDeg);
    ++compared;
  }
  // Jupiter's four, Saturn's eight, Uranus' Ariel, Umbriel, Titania and Oberon, at 41 moments
  // each.
  EXPECT_EQ(compared, 16 * 41);
  for (const auto& [name, worst] : worstDeg)
    std::printf("%-10s worst %.3f deg\n", name.c_str(), worst);
}

TEST(Ephemeris, MoonsWithoutRealElementsAreLeftToTheScene) {
  for (Body body : allBodies()) {
    if (hasRealElements(body)) continue;
    EXPECT_TRUE(isMoon(body)) << bodyName(body);
    const Vec3 offset = satelliteOffsetKm(body, kJulianDateJ2000);
    EXPECT_EQ(norm(offset), 0.0) << bodyName(body);
  }
}

TEST(Rotation, TheEarthTiltsAndItsNightSideMatchesTheSubsolarPoint) {
  const double t = *parseIso8601Utc("2026-06-21T09:00Z");
  const double jdTT = jdTTOf(t);
  const Orientation earth = orientation(Body::Earth, jdTT);
  EXPECT_NEAR(angleDeg(poleEcliptic(earth), {0, 0, 1}), 23.44, 0.02);
  // The Sun's direction in the Earth's own frame is the subsolar point.
  const Vec3 pole = poleEcliptic(earth), greenwich = primeMeridianEcliptic(earth);
  const Vec3 east = {pole.y * greenwich.z - pole.z * greenwich.y,
                     pole.z * greenwich.x - pole.x * greenwich.z,
                     pole.x * greenwich.y - pole.y * greenwich.x};
  const Vec3 earthPos = heliocentricKm(Body::Earth, jdTT);
  const Vec3 sun = {-earthPos.x, -earthPos.y, -earthPos.z};
  const double latitude = 90 - angleDeg(sun, pole);
  const double longitude = std::atan2(dotProduct(sun, east), dotProduct(sun, greenwich)) / kDeg;
  const GeoPoint subsolar = subsolarPoint(t);
  EXPECT_NEAR(latitude, subsolar.latitudeDeg, 0.05);
  EXPECT_NEAR(longitude, subsolar.longitudeDeg, 0.1);
  EXPECT_NEAR(subsolar.latitudeDeg, 23.44, 0.05);  // the June solstice
}

TEST(Rotation, TheMoonKeepsItsNearSideToTheEarth) {
  for (double t = -2e9; t < 4e9; t += 1.234567e8) {
    const double jdTT = jdTTOf(t);
    const Orientation moon = orientation(Body::Moon, jdTT);
    const Vec3 toEarth = minus({}, geocentricMoonKm(jdTT));
    // Librations swing the sub-Earth point by up to 8 degrees about the near side's centre.
    EXPECT_LT(angleDeg(primeMeridianEcliptic(moon), toEarth), 10) << formatUtcCalendar(t);
  }
}

// The axis a body turns about counterclockwise: from its prime meridian an hour apart.
Vec3 spinAxis(Body body, double jdTT) {
  const Vec3 a = primeMeridianEcliptic(orientation(body, jdTT));
  const Vec3 b = primeMeridianEcliptic(orientation(body, jdTT + 1.0 / 24));
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The pole of a body's orbit: the Sun's orbit and the Moon's are measured against the ecliptic.
Vec3 orbitPole(Body body, double jdTT) {
  if (body == Body::Sun || body == Body::Moon) return {0, 0, 1};
  const Vec3 a = heliocentricKm(body, jdTT), b = heliocentricKm(body, jdTT + 1);
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TEST(Rotation, SpinAxesTiltAsTheBodiesDo) {
  // Obliquity to the orbit (the Sun's and the Moon's to the ecliptic), degrees.
  struct Case {
    Body body;
    double obliquityDeg, toleranceDeg;
  };
  const Case cases[] = {
      {Body::Sun, 7.25, 0.1},      {Body::Mercury, 0.03, 0.1}, {Body::Venus, 177.36, 0.3},
      {Body::Earth, 23.44, 0.02},  {Body::Moon, 1.54, 0.1},    {Body::Mars, 25.19, 0.3},
      {Body::Jupiter, 3.13, 0.2},  {Body::Saturn, 26.73, 0.3}, {Body::Uranus, 97.77, 0.3},
      {Body::Neptune, 28.32, 0.5}, {Body::Pluto, 122.53, 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(angleDeg(spinAxis(c.body, kJulianDateJ2000), orbitPole(c.body, kJulianDateJ2000)),
                c.obliquityDeg, c.toleranceDeg)
        << bodyName(c.body);
  }
  // Saturn's rings seen edge-on from the Earth at the 2009 crossing, open wide in 2017.
  struct Opening {
    const char* utc;
    double openingDeg, toleranceDeg;
  };
  const Opening openings[] = {{"2009-09-04T00:00Z", 0, 0.5}, {"2017-10-16T00:00Z", 26.9, 0.5}};
  for (const Opening& c : openings) {
    const double jdTT = jdTTOf(*parseIso8601Utc(c.utc));
    const Vec3 fromEarth =
        minus(heliocentricKm(Body::Earth, jdTT), heliocentricKm(Body::Saturn, jdTT));
    const double opening = 90 - angleDeg(fromEarth, poleEcliptic(orientation(Body::Saturn, jdTT)));
    EXPECT_NEAR(opening, c.openingDeg, c.toleranceDeg) << c.utc;
  }
}

TEST(Ephemeris, EveryBodyStaysFiniteAtAnyClock) {
  const double clocks[] = {-1e15, -377705116800, -2e11, 0, 1797516000, 2e11, 253402300800, 1e15};
  for (double t : clocks) {
    const double jdTT = jdTTOf(t);
    for (Body body : allBodies()) {
      const Vec3 p = heliocentricKm(body, jdTT);
      const SkyPosition sky = geocentricSkyPosition(body, jdTT);
      const Orientation o = orientation(body, jdTT);
      const std::string where = std::string(bodyName(body)) + " at " + formatUtcCalendar(t);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << where;
      EXPECT_TRUE(std::isfinite(sky.rightAscensionDeg) && std::isfinite(sky.declinationDeg) &&
                  std::isfinite(sky.distanceKm))
          << where;
      EXPECT_TRUE(std::isfinite(o.poleRaDeg) && std::isfinite(o.poleDecDeg) &&
                  std::isfinite(o.primeMeridianDeg))
          << where;
    }
    const GeoPoint subsolar = subsolarPoint(t);
    EXPECT_TRUE(std::isfinite(subsolar.latitudeDeg) && std::isfinite(subsolar.longitudeDeg)) << t;
    for (const std::string& line : ephemerisReport(t)) {
      EXPECT_EQ(line.find("nan"), std::string::npos) << line;
      EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
  }
}

TEST(Kepler, NewtonSolvesToTheLastDigitWithoutDividingByZero) {
  const double eccentricities[] = {0.0, 1e-9, 0.0167, 0.2488, 0.9, 0.99};
  const double meanAnomalies[] = {0.0, 1e-9, 0.5, kPi / 2, kPi, -kPi, 3 * kPi, -100.25, 1e7};
  for (double e : eccentricities) {
    for (double m : meanAnomalies) {
      const double anomaly = detail::solveKeplerRad(m, e);
      ASSERT_TRUE(std::isfinite(anomaly)) << e << " " << m;
      EXPECT_NEAR(anomaly - e * std::sin(anomaly), m, 1e-12 * std::fmax(1.0, std::fabs(m)))
          << "e " << e << " M " << m;
      if (e == 0) {
        EXPECT_EQ(anomaly, m);
      }
    }
  }
  // A circle in the reference plane (e = 0, i = 0): the node and periapsis are undefined, the
  // position is not.
  const Vec3 p = detail::orbitPositionKm(1000, 0, kPi / 2, 0, 0, 0);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 1000, 1e-9);
  EXPECT_EQ(p.z, 0);
}

TEST(Ephemeris, FramesTurnBackAndForth) {
  const Vec3 v = {1.5e8, -2.5e7, 3.1e6};
  const Vec3 back = equatorialToEcliptic(eclipticToEquatorial(v));
  EXPECT_NEAR(back.x, v.x, 1e-6);
  EXPECT_NEAR(back.y, v.y, 1e-6);
  EXPECT_NEAR(back.z, v.z, 1e-6);
  // The ecliptic's pole lies at right ascension 270, declination 90 - obliquity.
  const Vec3 pole = eclipticToEquatorial({0, 0, 1});
  EXPECT_NEAR(pole.z, std::cos(kObliquityJ2000Deg * kDeg), 1e-12);
  EXPECT_NEAR(pole.y, -std::sin(kObliquityJ2000Deg * kDeg), 1e-12);
}

}  // namespace
}  // namespace orbelia::astro
