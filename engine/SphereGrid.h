// The vertex grid of a latitude-longitude sphere, made once per facet count and shared by the
// sphere's own geometry and by every pass drawn over it: a pass that meets the sphere at equal
// depths must send the very same vertices.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace orbelia::engine {

// (stacks + 1) x (slices + 1) vertices, row by row from the north pole (row i at latitude
// 90 - 180 i / stacks degrees), each row from longitude 0 to 360 (column j at 360 j / slices;
// the last column repeats the first longitude for the texture's seam).
struct SphereGrid {
  int stacks = 0;
  int slices = 0;
  // Outward unit vectors (sphereUnitVector): the normals, and the positions of a unit sphere.
  std::vector<Vec3d> unit;
  // s, t per vertex: longitude / 360, (latitude + 90) / 180.
  std::vector<double> texCoords;

  std::size_t index(int row, int column) const {
    return std::size_t(row) * std::size_t(slices + 1) + std::size_t(column);
  }
  std::size_t size() const { return unit.size(); }
};

// Empty (no vertices) unless stacks and slices are at least 1.
SphereGrid makeSphereGrid(int stacks, int slices);

// The grid's positions on a sphere of the radius: x, y, z per vertex, as every pass sends them.
std::vector<double> spherePositions(const SphereGrid& grid, double radius);

// The grids of the facet counts asked for, each made on first use and kept while this lives.
class SphereGrids {
 public:
  const SphereGrid& grid(int stacks, int slices);

 private:
  std::vector<std::unique_ptr<const SphereGrid>> grids_;
};

}  // namespace orbelia::engine
