// Positions on a Keplerian ellipse: elements that drift linearly with time, and Kepler's
// equation solved by Newton's method. Internal to the library.
#pragma once

#include "astro/Ephemeris.h"

namespace orbelia::astro::detail {

// Elements at J2000 and their rates per Julian century; angles in degrees, referred to the
// J2000 ecliptic and equinox.
struct KeplerElements {
  double semiMajorAxisAu, semiMajorAxisAuPerCentury;
  double eccentricity, eccentricityPerCentury;
  double inclinationDeg, inclinationDegPerCentury;
  double meanLongitudeDeg, meanLongitudeDegPerCentury;
  double perihelionLongitudeDeg, perihelionLongitudeDegPerCentury;
  double nodeLongitudeDeg, nodeLongitudeDegPerCentury;
};

// The eccentric anomaly E (rad) with E - e sin E = M, to 1e-12 rad; e is clamped to [0, 0.99]
// so that no drifted element can make the iteration fail.
double solveKeplerRad(double meanAnomalyRad, double eccentricity);

// The position in the orbit's plane (x toward the periapsis) of an ellipse, km; then turned by
// argument of periapsis, inclination and node into the reference frame of those angles.
Vec3 orbitPositionKm(double semiMajorAxisKm, double eccentricity, double meanAnomalyRad,
                     double argumentOfPeriapsisRad, double inclinationRad, double nodeRad);

// Heliocentric position, J2000 ecliptic, km.
Vec3 keplerPositionKm(const KeplerElements& elements, double jdTT);

}  // namespace orbelia::astro::detail
