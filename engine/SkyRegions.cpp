// Grouping directions by the cube cell they point through.
#include "engine/SkyRegions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orbelia::engine {
namespace {

// The cell of a direction: the face its largest component points at, then the cell of that
// face's square its other two components fall in after projection onto it.
std::size_t cellOf(const Vec3d& d, int cellsPerEdge) {
  const double ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
  int face = 0;
  double u = 0, v = 0, major = 0;
  if (ax >= ay && ax >= az) {
    face = d.x >= 0 ? 0 : 1, major = ax, u = d.y, v = d.z;
  } else if (ay >= az) {
    face = d.y >= 0 ? 2 : 3, major = ay, u = d.x, v = d.z;
  } else {
    face = d.z >= 0 ? 4 : 5, major = az, u = d.x, v = d.y;
  }
  const auto index = [cellsPerEdge, major](double c) {
    // c / major lies in [-1, 1]; the top edge belongs to the last cell.
    const double t = major > 0 ? (c / major + 1) / 2 : 0.5;
    return std::clamp(int(t * cellsPerEdge), 0, cellsPerEdge - 1);
  };
  return (std::size_t(face) * cellsPerEdge + std::size_t(index(u))) * cellsPerEdge +
         std::size_t(index(v));
}

}  // namespace

std::vector<SkyRegion> groupBySkyRegion(std::span<const Vec3d> directions, int cellsPerEdge) {
  cellsPerEdge = std::max(cellsPerEdge, 1);
  std::vector<SkyRegion> cells(std::size_t(6) * cellsPerEdge * cellsPerEdge);
  for (std::size_t i = 0; i < directions.size(); ++i) {
    cells[cellOf(directions[i], cellsPerEdge)].members.push_back(std::uint32_t(i));
  }
  std::vector<SkyRegion> regions;
  for (SkyRegion& cell : cells) {
    if (cell.members.empty()) continue;
    Vec3d sum;
    for (const std::uint32_t i : cell.members) sum = sum + directions[i];
    // Directions that cancel out (never within one cell) would leave no centre: any will do.
    cell.centre = length(sum) > 0 ? normalized(sum) : directions[cell.members.front()];
    for (const std::uint32_t i : cell.members) {
      cell.reach = std::max(cell.reach, length(directions[i] - cell.centre));
    }
    regions.push_back(std::move(cell));
  }
  return regions;
}

}  // namespace orbelia::engine
