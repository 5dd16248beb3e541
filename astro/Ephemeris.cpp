// Planets from the truncated VSOP87 series, Pluto from JPL's elements, the Moon from the main
// terms of the ELP-based series, and what is seen of them from the Earth's centre.
#include "astro/Ephemeris.h"

#include <cmath>
#include <cstdio>

#include "astro/Frames.h"
#include "astro/Kepler.h"
#include "astro/Time.h"
#include "astro/Vsop87Tables.h"

namespace orbelia::astro {

using namespace detail;

namespace {

constexpr double kLightSecondsPerKm = 1.0 / 299792.458;
constexpr double kDaysPerJulianMillennium = 365250.0;

// The VSOP87 tables' planet index of a body, or -1.
int vsopIndex(Body body) {
  switch (body) {
    case Body::Mercury:
      return 0;
    case Body::Venus:
      return 1;
    case Body::Earth:
      return 2;
    case Body::Mars:
      return 3;
    case Body::Jupiter:
      return 4;
    case Body::Saturn:
      return 5;
    case Body::Uranus:
      return 6;
    case Body::Neptune:
      return 7;
    default:
      return -1;
  }
}

double evaluateVsop(int planet, int variable, double tMillennia) {
  double sum = 0, tPower = 1;
  for (const vsop87::SeriesRange& range : vsop87::kSeries[planet][variable]) {
    double part = 0;
    for (int i = range.first; i < range.first + range.count; ++i) {
      const vsop87::Term& term = vsop87::kTerms[i];
      part +=
          term.amplitude * std::cos(term.phaseRad + term.frequencyRadPerMillennium * tMillennia);
    }
    sum += part * tPower;
    tPower *= tMillennia;
  }
  return sum;
}

Vec3 vsopHeliocentricKm(int planet, double jdTT) {
  const double t = (jdTT - kJulianDateJ2000) / kDaysPerJulianMillennium;
  const double l = evaluateVsop(planet, 0, t), b = evaluateVsop(planet, 1, t);
  const double r = evaluateVsop(planet, 2, t) * kKmPerAu;
  return {r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
}

// Pluto: JPL's approximate Keplerian elements at J2000 and their rates per Julian century
// (E. M. Standish, "Keplerian Elements for Approximate Positions of the Major Planets").
constexpr KeplerElements kPlutoElements = {
    39.48211675,  -0.00031596,   // semi-major axis, au and au per century
    0.24882730,   0.00005170,    // eccentricity
    17.14001206,  0.00004818,    // inclination, deg
    238.92903833, 145.20780515,  // mean longitude, deg
    224.06891629, -0.04062942,   // longitude of perihelion, deg
    110.30393684, -0.01183482,   // longitude of the ascending node, deg
};

// The Moon: one term of its longitude or latitude (sin) or distance (cos) in the arguments
// D (elongation), M (Sun's anomaly), M' (Moon's anomaly) and F (latitude argument).
struct LunarTerm {
  signed char d, m, mPrime, f;
  double longitudeMicroDeg;  // sin
  double distanceMetres;     // cos
};
// clang-format off
constexpr LunarTerm kLunarLongitudeDistance[] = {
    {0, 0, 1, 0, 6288774, -20905355}, {2, 0, -1, 0, 1274027, -3699111},
    {2, 0, 0, 0, 658314, -2955968},   {0, 0, 2, 0, 213618, -569925},
    {0, 1, 0, 0, -185116, 48888},     {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},     {2, -1, -1, 0, 57066, -152138},
    {2, 0, 1, 0, 53322, -170733},     {2, -1, 0, 0, 45758, -204586},
    {0, 1, -1, 0, -40923, -129620},   {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},     {2, 0, 0, -2, 15327, 10321},
    {0, 0, 1, 2, -12528, 0},          {0, 0, 1, -2, 10980, 79661},
    {4, 0, -1, 0, 10675, -34782},     {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},      {2, 1, -1, 0, -7888, 24208},
    {2, 1, 0, 0, -6766, 30824},       {1, 0, -1, 0, -5163, -8379},
    {1, 1, 0, 0, 4987, -16675},       {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},       {4, 0, 0, 0, 3861, -11650},
    {2, 0, -3, 0, 3665, 14403},       {0, 1, -2, 0, -2689, -7003},
    {2, 0, -1, 2, -2602, 0},          {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},        {2, -2, 0, 0, 2236, -9884},
};
struct LunarLatitudeTerm {
  signed char d, m, mPrime, f;
  double latitudeMicroDeg;  // sin
};
constexpr LunarLatitudeTerm kLunarLatitude[] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602},  {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237},
    {2, 0, -1, 1, 55413},  {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},   {0, 0, 2, 1, 17198},
    {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822},   {2, -1, 0, -1, 8216},  {2, 0, -2, -1, 4324},
    {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},  {2, -1, -1, 1, 2463},  {2, -1, 0, 1, 2211},
    {2, -1, -1, -1, 2065}, {0, 1, -1, -1, -1870}, {4, 0, -1, -1, 1828},  {0, 1, 0, 1, -1794},
};
// clang-format on

// The Sun's anomaly enters with the Earth's eccentricity's slow decrease.
double eccentricityFactor(int m, double e) {
  return m == 0 ? 1.0 : (m == 1 || m == -1) ? e : e * e;
}

// The Moon in the mean ecliptic and equinox of date: longitude, latitude (deg), distance (km).
void lunarCoordinatesOfDate(double jdTT, double& longitudeDeg, double& latitudeDeg,
                            double& distanceKm) {
  const double t = centuriesSinceJ2000(jdTT);
  const double meanLongitude = wrapDegrees360(218.3164477 + 481267.88123421 * t);
  const double d = wrapDegrees360(297.8501921 + 445267.1114034 * t) * kDegToRad;
  const double m = wrapDegrees360(357.5291092 + 35999.0502909 * t) * kDegToRad;
  const double mPrime = wrapDegrees360(134.9633964 + 477198.8675055 * t) * kDegToRad;
  const double f = wrapDegrees360(93.2720950 + 483202.0175233 * t) * kDegToRad;
  const double e = 1 - 0.002516 * t - 0.0000074 * t * t;
  double sumLongitude = 0, sumDistance = 0, sumLatitude = 0;
  for (const LunarTerm& term : kLunarLongitudeDistance) {
    const double argument = term.d * d + term.m * m + term.mPrime * mPrime + term.f * f;
    const double factor = eccentricityFactor(term.m, e);
    sumLongitude += factor * term.longitudeMicroDeg * std::sin(argument);
    sumDistance += factor * term.distanceMetres * std::cos(argument);
  }
  for (const LunarLatitudeTerm& term : kLunarLatitude) {
    const double argument = term.d * d + term.m * m + term.mPrime * mPrime + term.f * f;
    sumLatitude += eccentricityFactor(term.m, e) * term.latitudeMicroDeg * std::sin(argument);
  }
  // Venus', Jupiter's and the Earth's flattening's pull.
  const double a1 = wrapDegrees360(119.75 + 131.849 * t) * kDegToRad;
  const double a2 = wrapDegrees360(53.09 + 479264.290 * t) * kDegToRad;
  const double a3 = wrapDegrees360(313.45 + 481266.484 * t) * kDegToRad;
  const double lPrime = meanLongitude * kDegToRad;
  sumLongitude += 3958 * std::sin(a1) + 1962 * std::sin(lPrime - f) + 318 * std::sin(a2);
  sumLatitude += -2235 * std::sin(lPrime) + 382 * std::sin(a3) + 175 * std::sin(a1 - f) +
                 175 * std::sin(a1 + f) + 127 * std::sin(lPrime - mPrime) -
                 115 * std::sin(lPrime + mPrime);
  longitudeDeg = meanLongitude + sumLongitude / 1e6;
  latitudeDeg = sumLatitude / 1e6;
  distanceKm = 385000.56 + sumDistance / 1000;
}

// Ecliptic of date -> J2000 ecliptic, through the equator of date.
Vec3 eclipticOfDateToJ2000(const Vec3& v, double jdTT) {
  const Vec3 equatorialOfDate = rotateX(v, meanObliquityDeg(jdTT) * kDegToRad);
  return equatorialToEcliptic(precessEquatorialToJ2000(equatorialOfDate, jdTT));
}

// A body's position from the Earth's centre at the moment its light left it.
Vec3 geocentricAstrometricKm(Body body, double jdTT) {
  const Vec3 earth = heliocentricKm(Body::Earth, jdTT);
  if (body == Body::Moon) return geocentricMoonKm(jdTT);
  Vec3 relative = heliocentricKm(body, jdTT) - earth;
  // Two steps of the light's travel time are plenty: the second changes it by microseconds.
  for (int i = 0; i < 2; ++i) {
    const double lightDays = length(relative) * kLightSecondsPerKm / kSecondsPerDay;
    relative = heliocentricKm(body, jdTT - lightDays) - earth;
  }
  return relative;
}

template <typename... Values>
std::string formatLine(const char* format, const char* name, Values... values) {
  // snprintf's %f follows the C locale's point unless the program changes LC_NUMERIC; the point
  // is put back by hand so that a changed locale cannot alter the report.
  char text[160];
  std::snprintf(text, sizeof text, format, name, values...);
  for (char* p = text; *p; ++p) {
    if (*p == ',') *p = '.';
  }
  return text;
}

}  // namespace

Vec3 eclipticToEquatorial(const Vec3& v) { return rotateX(v, kObliquityJ2000Deg * kDegToRad); }

Vec3 equatorialToEcliptic(const Vec3& v) { return rotateX(v, -kObliquityJ2000Deg * kDegToRad); }

Vec3 heliocentricKm(Body body, double jdTT) {
  if (body == Body::Sun) return {};
  if (body == Body::Pluto) return keplerPositionKm(kPlutoElements, jdTT);
  const int planet = vsopIndex(body);
  if (planet >= 0) return vsopHeliocentricKm(planet, jdTT);
  return heliocentricKm(parentOf(body), jdTT) + satelliteOffsetKm(body, jdTT);
}

Vec3 geocentricMoonKm(double jdTT) {
  double longitudeDeg, latitudeDeg, distanceKm;
  lunarCoordinatesOfDate(jdTT, longitudeDeg, latitudeDeg, distanceKm);
  return eclipticOfDateToJ2000(fromSpherical(longitudeDeg, latitudeDeg, distanceKm), jdTT);
}

SkyPosition geocentricSkyPosition(Body body, double jdTT) {
  const Vec3 equatorial = eclipticToEquatorial(geocentricAstrometricKm(body, jdTT));
  SkyPosition position;
  toSpherical(equatorial, position.rightAscensionDeg, position.declinationDeg);
  position.distanceKm = length(equatorial);
  return position;
}

GeoPoint subsolarPoint(double unixSecondsUtc) {
  const double jdUt = julianDateUtc(unixSecondsUtc);
  const double jdTT = terrestrialTimeJd(jdUt);
  // The Sun as seen lags 20.5" behind its true place (annual aberration), which is where the
  // Earth stood 8.3 minutes (the light's travel) before: opposite that.
  const double lightDays = kKmPerAu * kLightSecondsPerKm / kSecondsPerDay;
  const Vec3 sun = heliocentricKm(Body::Earth, jdTT - lightDays) * -1.0;
  const Vec3 ofDate = precessEquatorialToDate(eclipticToEquatorial(sun), jdTT);
  double raDeg, decDeg;
  toSpherical(ofDate, raDeg, decDeg);
  return {decDeg, wrapDegrees180(raDeg - greenwichMeanSiderealDeg(jdUt))};
}

std::vector<std::string> ephemerisReport(double unixSecondsUtc) {
  const double jdTT = terrestrialTimeJd(julianDateUtc(unixSecondsUtc));
  std::vector<std::string> lines;
  for (Body body : allBodies()) {
    if (body == Body::Earth || !hasRealElements(body)) continue;
    const SkyPosition sky = geocentricSkyPosition(body, jdTT);
    const std::string name(bodyName(body));
    lines.push_back(formatLine("%s ra %.6f dec %.6f km %.0f", name.c_str(), sky.rightAscensionDeg,
                               sky.declinationDeg, sky.distanceKm));
  }
  const GeoPoint subsolar = subsolarPoint(unixSecondsUtc);
  lines.push_back(
      formatLine("%s lat %.6f lon %.6f", "Subsolar", subsolar.latitudeDeg, subsolar.longitudeDeg));
  return lines;
}

}  // namespace orbelia::astro
