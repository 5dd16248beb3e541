// Kepler's equation and the turn from an orbit's plane into its reference frame.
#include "astro/Kepler.h"

#include <algorithm>
#include <cmath>

#include "astro/Frames.h"

namespace orbelia::astro::detail {

double solveKeplerRad(double meanAnomalyRad, double eccentricity) {
  const double e = std::clamp(eccentricity, 0.0, 0.99);
  // Newton's method from M + e sin M (M reduced to -pi..pi so a huge M loses no digits to the
  // iteration); at e = 0 the first step is exact. The derivative 1 - e cos E is at least 0.01.
  const double m = std::remainder(meanAnomalyRad, 2 * kPi);
  if (!std::isfinite(m)) return 0.0;
  double anomaly = m + e * std::sin(m);
  for (int i = 0; i < 50; ++i) {
    const double step = (anomaly - e * std::sin(anomaly) - m) / (1 - e * std::cos(anomaly));
    anomaly -= step;
    if (std::fabs(step) < 1e-12) break;
  }
  return anomaly + (meanAnomalyRad - m);
}

Vec3 orbitPositionKm(double semiMajorAxisKm, double eccentricity, double meanAnomalyRad,
                     double argumentOfPeriapsisRad, double inclinationRad, double nodeRad) {
  const double e = std::clamp(eccentricity, 0.0, 0.99);
  const double anomaly = solveKeplerRad(meanAnomalyRad, e);
  const Vec3 inPlane = {semiMajorAxisKm * (std::cos(anomaly) - e),
                        semiMajorAxisKm * std::sqrt(1 - e * e) * std::sin(anomaly), 0};
  return rotateZ(rotateX(rotateZ(inPlane, argumentOfPeriapsisRad), inclinationRad), nodeRad);
}

Vec3 keplerPositionKm(const KeplerElements& el, double jdTT) {
  const double t = centuriesSinceJ2000(jdTT);
  const double a = el.semiMajorAxisAu + el.semiMajorAxisAuPerCentury * t;
  const double e = el.eccentricity + el.eccentricityPerCentury * t;
  const double inclination = el.inclinationDeg + el.inclinationDegPerCentury * t;
  const double meanLongitude =
      wrapDegrees360(el.meanLongitudeDeg + el.meanLongitudeDegPerCentury * t);
  const double perihelion = el.perihelionLongitudeDeg + el.perihelionLongitudeDegPerCentury * t;
  const double node = el.nodeLongitudeDeg + el.nodeLongitudeDegPerCentury * t;
  return orbitPositionKm(std::max(a, 0.0) * kKmPerAu, e, (meanLongitude - perihelion) * kDegToRad,
                         (perihelion - node) * kDegToRad, inclination * kDegToRad,
                         node * kDegToRad);
}

}  // namespace orbelia::astro::detail
