// The followed moons' fitted mean elements (written by tools/moonfit/fit_moon_elements.py).
// Internal to the library.
#pragma once

#include "astro/Ephemeris.h"

namespace orbelia::astro::detail {

// An orbit in a fixed plane: the mean longitude runs at a constant rate from the plane's
// ascending node on the J2000 equator; the equation of the centre (its sine and cosine parts
// against the mean longitude less the periapsis' turn) gives the true longitude. Resonances
// and a large eccentricity add a few periodic terms to the longitude. Days of TT from J2000.
struct PeriodicTerm {
  double rateDegPerDay;  // the argument is this rate times the days from J2000
  double sinDeg, cosDeg;
};

inline constexpr int kPeriodicTermCount = 4;

struct FittedMoonRow {
  Body body;
  bool followed;  // within a degree over the fitted years; else the scene's circle
  double planePoleRaDeg, planePoleDecDeg;
  double semiMajorAxisKm;
  double meanLongitudeDeg, meanMotionDegPerDay;
  double centreSinDeg, centreCosDeg;
  double apsideRateDegPerDay;
  PeriodicTerm terms[kPeriodicTermCount];  // unused ones are zero
};

inline constexpr int kFittedMoonCount = 17;
extern const FittedMoonRow kFittedMoons[kFittedMoonCount];

}  // namespace orbelia::astro::detail
