// The truncated VSOP87B series: heliocentric L, B (rad) and R (au) of the eight planets, J2000
// ecliptic, as sums of A cos(B + C t) t^power over t in Julian millennia (TDB) from J2000.
#pragma once

namespace orbelia::astro::vsop87 {

struct Term {
  double amplitude;  // rad or au per millennium^power
  double phaseRad;
  double frequencyRadPerMillennium;
};

// A run of kTerms: one planet's variable at one power of time.
struct SeriesRange {
  int first;
  int count;
};

inline constexpr int kPlanetCount = 8;  // Mercury, Venus, Earth, Mars, ..., Neptune

extern const Term kTerms[];
extern const int kTermCount;
extern const SeriesRange kSeries[kPlanetCount][3][6];  // [planet][L, B, R][power]

}  // namespace orbelia::astro::vsop87
