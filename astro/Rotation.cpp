// Poles and prime meridians from the IAU working group's rotation elements (WGCCRE 2009; Pluto's
// pole by the right-hand rule as in its 2015 report), the Earth's from precession and sidereal
// time so that its night side matches the subsolar point.
#include <cmath>

#include "astro/Ephemeris.h"
#include "astro/Frames.h"
#include "astro/Time.h"

namespace orbelia::astro {

using namespace detail;

namespace {

// Pole right ascension and declination at J2000 with their drift per Julian century, and the
// prime meridian's angle at J2000 with its rate per day (negative: the body turns backward).
struct RotationRow {
  Body body;
  double poleRaDeg, poleRaDegPerCentury;
  double poleDecDeg, poleDecDegPerCentury;
  double meridianDeg, meridianDegPerDay;
};

// clang-format off
constexpr RotationRow kRotation[] = {
    {Body::Sun,      286.13,     0.0,      63.87,     0.0,     84.176,   14.1844000},
    {Body::Mercury,  281.0097,  -0.0328,   61.4143,  -0.0049, 329.5469,   6.1385025},
    {Body::Venus,    272.76,     0.0,      67.16,     0.0,    160.20,    -1.4813688},
    {Body::Mars,     317.68143, -0.1061,   52.88650, -0.0609, 176.630,  350.89198226},
    {Body::Jupiter,  268.056595,-0.006499, 64.495303, 0.002413, 284.95, 870.5360000},
    {Body::Saturn,    40.589,   -0.036,    83.537,   -0.004,   38.90,   810.7939024},
    {Body::Uranus,   257.311,    0.0,     -15.175,    0.0,    203.81,  -501.1600928},
    {Body::Neptune,  299.36,     0.0,      43.46,     0.0,    253.18,   536.3128492},
    {Body::Pluto,    132.993,    0.0,      -6.163,    0.0,    302.695,   56.3625225},
    {Body::Moon,     269.9949,   0.0031,   66.5392,   0.0130,  38.3213,  13.17635815},
};

// The Moon's librations: arguments E1..E13 (deg at J2000, deg per day) and each one's share of
// the pole's right ascension (sin), declination (cos) and the prime meridian (sin), degrees.
struct LunarPeriodicRow {
  double argumentDeg, argumentDegPerDay;
  double poleRaSinDeg, poleDecCosDeg, meridianSinDeg;
};
constexpr LunarPeriodicRow kLunarPeriodic[] = {
    {125.045,  -0.0529921, -3.8787,  1.5419,  3.5610},
    {250.089,  -0.1059842, -0.1204,  0.0239,  0.1208},
    {260.008,  13.0120009,  0.0700, -0.0278, -0.0642},
    {176.625,  13.3407154, -0.0172,  0.0068,  0.0158},
    {357.529,   0.9856003,  0.0,     0.0,     0.0252},
    {311.589,  26.4057084,  0.0072, -0.0029, -0.0066},
    {134.963,  13.0649930,  0.0,     0.0009, -0.0047},
    {276.617,   0.3287146,  0.0,     0.0,    -0.0046},
    { 34.226,   1.7484877,  0.0,     0.0,     0.0028},
    { 15.134,  -0.1589763, -0.0052,  0.0008,  0.0052},
    {119.743,   0.0036096,  0.0,     0.0,     0.0040},
    {239.961,   0.1643573,  0.0,     0.0,     0.0019},
    { 25.053,  12.9590088,  0.0043, -0.0009, -0.0044},
};
// clang-format on

// Neptune's pole and meridian nod with the argument N.
constexpr double kNeptuneNDeg = 357.85, kNeptuneNDegPerCentury = 52.316;
constexpr double kNeptuneRaSinDeg = 0.70, kNeptuneDecCosDeg = -0.51, kNeptuneMeridianSinDeg = -0.48;

// The Earth: the pole of the mean equator of date, and Greenwich turned by the sidereal time
// from the equinox of date, both carried back into J2000 axes.
Orientation earthOrientation(double jdTT) {
  const double jdUt = jdTT - terrestrialMinusUtcSeconds(jdTT) / kSecondsPerDay;
  const double siderealRad = greenwichMeanSiderealDeg(jdUt) * kDegToRad;
  const Vec3 pole = precessEquatorialToJ2000({0, 0, 1}, jdTT);
  const Vec3 greenwich =
      precessEquatorialToJ2000({std::cos(siderealRad), std::sin(siderealRad), 0}, jdTT);
  Orientation o;
  toSpherical(pole, o.poleRaDeg, o.poleDecDeg);
  // W runs from the node of the equator on the J2000 equator, at right ascension pole + 90.
  const double nodeRaRad = (o.poleRaDeg + 90) * kDegToRad;
  const Vec3 node = {std::cos(nodeRaRad), std::sin(nodeRaRad), 0};
  o.primeMeridianDeg = wrapDegrees360(
      std::atan2(dot(cross(node, greenwich), pole), dot(node, greenwich)) * kRadToDeg);
  return o;
}

}  // namespace

Orientation orientation(Body body, double jdTT) {
  if (body == Body::Earth) return earthOrientation(jdTT);
  if (isMoon(body) && body != Body::Moon) {
    Orientation o = orientation(parentOf(body), jdTT);
    o.primeMeridianDeg = 0;
    return o;
  }
  const double d = jdTT - kJulianDateJ2000;
  const double t = d / kDaysPerJulianCentury;
  for (const RotationRow& row : kRotation) {
    if (row.body != body) continue;
    Orientation o;
    o.poleRaDeg = row.poleRaDeg + row.poleRaDegPerCentury * t;
    o.poleDecDeg = row.poleDecDeg + row.poleDecDegPerCentury * t;
    double meridian = row.meridianDeg + row.meridianDegPerDay * d;
    if (body == Body::Moon) {
      for (const LunarPeriodicRow& p : kLunarPeriodic) {
        const double argument = wrapDegrees360(p.argumentDeg + p.argumentDegPerDay * d) * kDegToRad;
        o.poleRaDeg += p.poleRaSinDeg * std::sin(argument);
        o.poleDecDeg += p.poleDecCosDeg * std::cos(argument);
        meridian += p.meridianSinDeg * std::sin(argument);
      }
    }
    if (body == Body::Neptune) {
      const double n = wrapDegrees360(kNeptuneNDeg + kNeptuneNDegPerCentury * t) * kDegToRad;
      o.poleRaDeg += kNeptuneRaSinDeg * std::sin(n);
      o.poleDecDeg += kNeptuneDecCosDeg * std::cos(n);
      meridian += kNeptuneMeridianSinDeg * std::sin(n);
    }
    // A pole drifted past 90 deg over millennia stays a pole.
    o.poleDecDeg = std::fmax(-90.0, std::fmin(90.0, o.poleDecDeg));
    o.poleRaDeg = wrapDegrees360(o.poleRaDeg);
    o.primeMeridianDeg = wrapDegrees360(meridian);
    return o;
  }
  return {};
}

Vec3 poleEcliptic(const Orientation& o) {
  return equatorialToEcliptic(fromSpherical(o.poleRaDeg, o.poleDecDeg, 1.0));
}

Vec3 primeMeridianEcliptic(const Orientation& o) {
  const Vec3 pole = fromSpherical(o.poleRaDeg, o.poleDecDeg, 1.0);
  const double nodeRaRad = (o.poleRaDeg + 90) * kDegToRad;
  const Vec3 node = {std::cos(nodeRaRad), std::sin(nodeRaRad), 0};
  const Vec3 ninety = cross(pole, node);
  const double w = o.primeMeridianDeg * kDegToRad;
  return equatorialToEcliptic(node * std::cos(w) + ninety * std::sin(w));
}

}  // namespace orbelia::astro
