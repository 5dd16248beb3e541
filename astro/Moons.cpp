// The followed moons about their planets, from mean elements fitted to an independent ephemeris
// (tools/moonfit): Jupiter's four, Saturn's and Uranus' large moons.
#include <cmath>

#include "astro/Ephemeris.h"
#include "astro/Frames.h"
#include "astro/MoonElements.h"
#include "astro/Time.h"

namespace orbelia::astro {

using namespace detail;

namespace {

// Places a moon relative to its planet from a row of fitted mean elements. Periodic sums correct
// the mean longitude and distance, the result is laid out on axes built from the Laplace plane's
// pole, and that equatorial vector is turned to the ecliptic. A body without a row gives null,
// which callers must rule out first.
const FittedMoonRow* fittedRowOf(Body body) {
  for (const FittedMoonRow& row : kFittedMoons) {
    if (row.body == body) return &row;
  }
  return nullptr;
}

// Each argument wrapped first: far clocks keep their precision.
template <int N>
double periodicSum(const PeriodicTerm (&terms)[N], double days) {
  double sum = 0;
  // Unused terms are all zero and add nothing, so no count is kept.
  for (const PeriodicTerm& term : terms) {
    const double argumentRad = wrapDegrees360(term.rateDegPerDay * days) * kDegToRad;
    sum += term.sinPart * std::sin(argumentRad) + term.cosPart * std::cos(argumentRad);
  }
  return sum;
}

Vec3 fittedOffsetKm(const FittedMoonRow& row, double jdTT) {
  const double days = jdTT - kJulianDateJ2000;
  const double meanLongitudeDeg =
      wrapDegrees360(row.meanLongitudeDeg + row.meanMotionDegPerDay * days);
  const double longitudeDeg = meanLongitudeDeg + periodicSum(row.longitudeTerms, days);
  const double radiusKm = row.semiMajorAxisKm * (1 + periodicSum(row.radiusTerms, days));
  // From the node along the inclined orbit, then the node about the Laplace plane's pole.
  const double nodeDeg = wrapDegrees360(row.nodeDeg + row.nodeRateDegPerDay * days);
  // Longitude includes the node, so subtracting it leaves the angle along the orbit. Separate
  // wraps do no harm under sine and cosine: 10 - 350 = -340 acts as 20.
  const double fromNodeRad = (longitudeDeg - nodeDeg) * kDegToRad;
  const double nodeRad = nodeDeg * kDegToRad, inclinationRad = row.inclinationDeg * kDegToRad;
  const double along = std::cos(fromNodeRad);
  const double across = std::sin(fromNodeRad) * std::cos(inclinationRad);
  const Vec3 pole = fromSpherical(row.planePoleRaDeg, row.planePoleDecDeg, 1.0);
  // The plane's ascending node lies 90 degrees east of its pole, which makes xAxis perpendicular
  // to pole and yAxis a unit vector.
  const double planeNodeRaRad = (row.planePoleRaDeg + 90) * kDegToRad;
  const Vec3 xAxis = {std::cos(planeNodeRaRad), std::sin(planeNodeRaRad), 0};
  const Vec3 yAxis = cross(pole, xAxis);
  // At the node along is 1 and across 0, leaving a direction in the plane; a quarter turn later
  // the height is the sine of the inclination.
  const Vec3 direction = xAxis * (std::cos(nodeRad) * along - std::sin(nodeRad) * across) +
                         yAxis * (std::sin(nodeRad) * along + std::cos(nodeRad) * across) +
                         pole * (std::sin(fromNodeRad) * std::sin(inclinationRad));
  return equatorialToEcliptic(direction * radiusKm);
}

}  // namespace

bool hasRealElements(Body body) {
  if (!isMoon(body) || body == Body::Moon) return true;
  const FittedMoonRow* row = fittedRowOf(body);
  return row != nullptr && row->followed;
}

Vec3 satelliteOffsetKm(Body moon, double jdTT) {
  if (moon == Body::Moon) return geocentricMoonKm(jdTT);
  // This test must precede the dereference below: for a moon other than the Moon, true means a row
  // was found.
  if (!hasRealElements(moon)) return {};
  return fittedOffsetKm(*fittedRowOf(moon), jdTT);
}

}  // namespace orbelia::astro
