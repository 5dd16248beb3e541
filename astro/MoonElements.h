// The followed moons' fitted mean elements (written by tools/moonfit/fit_moon_elements.py).
// Internal to the library.
#pragma once

#include "astro/Ephemeris.h"

namespace orbelia::astro::detail {

// An orbit inclined on a fixed plane (the moon's Laplace plane, its pole in J2000 equatorial
// axes, its x axis at its ascending node on the J2000 equator) with a node that turns at a
// constant rate. The longitude (the node's longitude in that plane plus the angle from the node
// in the orbit's plane) is a mean longitude at a constant rate plus periodic terms: the
// equation of the centre, the resonances' swings and the other moons' pulls. The distance is
// the mean axis times one plus periodic terms. Days of TT from J2000.
struct PeriodicTerm {
  double rateDegPerDay;     // the argument is this rate times the days from J2000
  double sinPart, cosPart;  // degrees on the longitude, fractions of the axis on the distance
};

inline constexpr int kLongitudeTermCount = 32;
inline constexpr int kRadiusTermCount = 8;

struct FittedMoonRow {
  Body body;
  bool followed;  // within the tests' margins over the fitted years; else the scene's circle
  double planePoleRaDeg, planePoleDecDeg;
  double inclinationDeg, nodeDeg, nodeRateDegPerDay;
  double semiMajorAxisKm;
  double meanLongitudeDeg, meanMotionDegPerDay;
  PeriodicTerm longitudeTerms[kLongitudeTermCount];  // unused ones are zero
  PeriodicTerm radiusTerms[kRadiusTermCount];
};

inline constexpr int kFittedMoonCount = 17;
extern const FittedMoonRow kFittedMoons[kFittedMoonCount];

}  // namespace orbelia::astro::detail
