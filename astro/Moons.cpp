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

const FittedMoonRow* fittedRowOf(Body body) {
  for (const FittedMoonRow& row : kFittedMoons) {
    if (row.body == body) return &row;
  }
  return nullptr;
}

Vec3 fittedOffsetKm(const FittedMoonRow& row, double jdTT) {
  const double days = jdTT - kJulianDateJ2000;
  const double meanLongitudeDeg =
      wrapDegrees360(row.meanLongitudeDeg + row.meanMotionDegPerDay * days);
  const double phaseRad =
      (meanLongitudeDeg - wrapDegrees360(row.apsideRateDegPerDay * days)) * kDegToRad;
  const double centreDeg =
      row.centreSinDeg * std::sin(phaseRad) + row.centreCosDeg * std::cos(phaseRad);
  // The equation of the centre is 2e sin(mean anomaly): its size and phase give the distance.
  const double eccentricity = std::hypot(row.centreSinDeg, row.centreCosDeg) * kDegToRad / 2;
  const double meanAnomalyRad = phaseRad + std::atan2(row.centreCosDeg, row.centreSinDeg);
  const double radiusKm = row.semiMajorAxisKm * (1 - eccentricity * std::cos(meanAnomalyRad));
  double swingDeg = 0;
  for (const PeriodicTerm& term : row.terms) {
    const double argumentRad = wrapDegrees360(term.rateDegPerDay * days) * kDegToRad;
    swingDeg += term.sinDeg * std::sin(argumentRad) + term.cosDeg * std::cos(argumentRad);
  }
  const double longitudeRad = (meanLongitudeDeg + centreDeg + swingDeg) * kDegToRad;
  const Vec3 pole = fromSpherical(row.planePoleRaDeg, row.planePoleDecDeg, 1.0);
  const double nodeRaRad = (row.planePoleRaDeg + 90) * kDegToRad;
  const Vec3 xAxis = {std::cos(nodeRaRad), std::sin(nodeRaRad), 0};
  const Vec3 yAxis = cross(pole, xAxis);
  return equatorialToEcliptic((xAxis * std::cos(longitudeRad) + yAxis * std::sin(longitudeRad)) *
                              radiusKm);
}

}  // namespace

bool hasRealElements(Body body) {
  if (!isMoon(body) || body == Body::Moon) return true;
  const FittedMoonRow* row = fittedRowOf(body);
  return row != nullptr && row->followed;
}

Vec3 satelliteOffsetKm(Body moon, double jdTT) {
  if (moon == Body::Moon) return geocentricMoonKm(jdTT);
  if (!hasRealElements(moon)) return {};
  return fittedOffsetKm(*fittedRowOf(moon), jdTT);
}

}  // namespace orbelia::astro
