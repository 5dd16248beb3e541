// The built-in sky: the star catalogue and the constellation figures as constant tables, and
// the two loaders that put them into the sky dome and its lines object.
#pragma once

#include <cstdint>
#include <span>

#include "engine/Objects.h"

namespace orbelia::scene {

// A star: J2000 position in degrees (0 ≤ RA < 360, two decimals), visual magnitude (one
// decimal, smaller is brighter) and colour as a Windows colour value (red in the lowest byte,
// top byte 0). Copied bit for bit into the dome's star items.
struct TStarRecord {
  float RA;
  float Dec;
  float Magnitude;
  std::uint32_t Color;
};
static_assert(sizeof(TStarRecord) == 16);

// An end of a figure segment: a unit vector in the lines object's own axes, x = cos δ sin α,
// y = sin δ, z = cos δ cos α, then a word that is not read.
struct ConstellationVertex {
  float x;
  float y;
  float z;
  std::uint32_t reserved;
};

struct TConstellationSegment {
  ConstellationVertex A;
  ConstellationVertex B;
};
static_assert(sizeof(TConstellationSegment) == 32);

// Sorted by magnitude, brightest first.
extern const std::span<const TStarRecord> StarCatalogue;
// Figure by figure; every end lies on a star of StarCatalogue to within 0.02°.
extern const std::span<const TConstellationSegment> ConstellationSegments;

// Replaces the dome's stars with the whole catalogue; nothing without a dome.
void LoadStarCatalogue(engine::SkyDome* dome);
// Replaces the object's nodes with both ends of every segment, in table order; nothing
// without an object.
void LoadConstellationFigures(engine::Lines* lines);

}  // namespace orbelia::scene
