// The followed moons about their planets: Jupiter's four from JPL's mean elements on their
// Laplace planes, with the apsides and nodes turning at their mean rates.
#include <cmath>

#include "astro/Ephemeris.h"
#include "astro/Frames.h"
#include "astro/Kepler.h"
#include "astro/Time.h"

namespace orbelia::astro {

using namespace detail;

namespace {

// JPL's mean elements (epoch 1997 Jan 16.00 TT). Angles in degrees: argument of periapsis,
// mean anomaly, inclination and node, referred to the moon's Laplace plane, the node counted
// from that plane's ascending node on the ICRF equator. Periods of the apsides' advance and the
// node's regression in Julian years.
struct MeanElementsRow {
  Body body;
  double semiMajorAxisKm, eccentricity;
  double periapsisArgumentDeg, meanAnomalyDeg, inclinationDeg, nodeDeg;
  double meanMotionDegPerDay, apsidePeriodYears, nodePeriodYears;
  double laplacePoleRaDeg, laplacePoleDecDeg;
};
constexpr double kMeanElementsEpochJdTT = 2450464.5;

// clang-format off
constexpr MeanElementsRow kMeanElements[] = {
    {Body::Io,        421800, 0.0041,  84.129, 342.021, 0.036,  43.977, 203.4889583,   1.625,   7.420, 268.057, 64.495},
    {Body::Europa,    671100, 0.0094,  88.970, 171.016, 0.466, 219.106, 101.3747242,   1.394,  30.184, 268.084, 64.506},
    {Body::Ganymede, 1070400, 0.0013, 192.417, 317.540, 0.177,  63.552,  50.3176072,  63.549, 132.654, 268.168, 64.543},
    {Body::Callisto, 1882700, 0.0074,  52.643, 181.408, 0.192, 298.848,  21.5710728, 205.75,  338.82,  268.639, 64.749},
};
// clang-format on

constexpr double kDaysPerJulianYear = 365.25;

Vec3 meanElementsOffsetKm(const MeanElementsRow& row, double jdTT) {
  const double days = jdTT - kMeanElementsEpochJdTT;
  // The node regresses and the periapsis (node + argument) advances once per their periods; the
  // mean motion is the mean longitude's.
  const double nodeRateDegPerDay = -360.0 / (row.nodePeriodYears * kDaysPerJulianYear);
  const double apsideRateDegPerDay = 360.0 / (row.apsidePeriodYears * kDaysPerJulianYear);
  const double node = wrapDegrees360(row.nodeDeg + nodeRateDegPerDay * days);
  const double periapsisLongitude =
      wrapDegrees360(row.nodeDeg + row.periapsisArgumentDeg + apsideRateDegPerDay * days);
  const double meanLongitude = wrapDegrees360(row.nodeDeg + row.periapsisArgumentDeg +
                                              row.meanAnomalyDeg + row.meanMotionDegPerDay * days);
  const Vec3 inLaplaceFrame = orbitPositionKm(
      row.semiMajorAxisKm, row.eccentricity, (meanLongitude - periapsisLongitude) * kDegToRad,
      (periapsisLongitude - node) * kDegToRad, row.inclinationDeg * kDegToRad, node * kDegToRad);
  // The Laplace frame: x along the plane's ascending node on the ICRF equator, z its pole.
  const Vec3 pole = fromSpherical(row.laplacePoleRaDeg, row.laplacePoleDecDeg, 1.0);
  const double nodeRaRad = (row.laplacePoleRaDeg + 90) * kDegToRad;
  const Vec3 xAxis = {std::cos(nodeRaRad), std::sin(nodeRaRad), 0};
  const Vec3 yAxis = cross(pole, xAxis);
  return equatorialToEcliptic(xAxis * inLaplaceFrame.x + yAxis * inLaplaceFrame.y +
                              pole * inLaplaceFrame.z);
}

const MeanElementsRow* meanElementsOf(Body body) {
  for (const MeanElementsRow& row : kMeanElements) {
    if (row.body == body) return &row;
  }
  return nullptr;
}

}  // namespace

bool hasRealElements(Body body) { return !isMoon(body) || body == Body::Moon; }

Vec3 satelliteOffsetKm(Body moon, double jdTT) {
  if (moon == Body::Moon) return geocentricMoonKm(jdTT);
  if (!hasRealElements(moon)) return {};
  if (const MeanElementsRow* row = meanElementsOf(moon)) return meanElementsOffsetKm(*row, jdTT);
  return {};
}

}  // namespace orbelia::astro
