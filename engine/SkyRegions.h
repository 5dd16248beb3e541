// Directions on the sky grouped by where they point, so that a frame can send only the groups
// that lie in view.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"

namespace orbelia::engine {

// A group of directions: a ball about centre of radius reach holds every member's point on
// the unit sphere. Members are indices into the directions given, in the order given.
struct SkyRegion {
  Vec3d centre;
  double reach = 0;  // in radii of the sphere
  std::vector<std::uint32_t> members;
};

// Groups unit directions by the cell they point through on a cube about the sphere, with
// cellsPerEdge × cellsPerEdge cells on each of its six faces (at least 1). Every direction
// lands in exactly one region; cells that no direction points through are left out.
std::vector<SkyRegion> groupBySkyRegion(std::span<const Vec3d> directions, int cellsPerEdge);

}  // namespace orbelia::engine
