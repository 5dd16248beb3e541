// The shared vertex grid of latitude-longitude spheres.
#include "engine/SphereGrid.h"

#include "engine/LightGeometry.h"

namespace orbelia::engine {

// Builds the vertices of a latitude-longitude sphere, scales them to a radius and keeps one grid
// per facet count. Positions, normals and texture coordinates share one row-by-row order, which
// SphereGrid::index relies on. A grid with too few facets keeps its counts but has no vertices.
SphereGrid makeSphereGrid(int stacks, int slices) {
  SphereGrid grid;
  grid.stacks = stacks;
  grid.slices = slices;
  if (stacks < 1 || slices < 1) return grid;
  const std::size_t count = std::size_t(stacks + 1) * std::size_t(slices + 1);
  grid.unit.reserve(count);
  grid.texCoords.reserve(2 * count);
  for (int i = 0; i <= stacks; ++i) {
    // With 4 stacks the rows lie at 90, 45, 0, -45 and -90 degrees.
    const double latDeg = 90.0 - 180.0 * i / stacks;
    for (int j = 0; j <= slices; ++j) {
      const double lonDeg = 360.0 * j / slices;
      grid.unit.push_back(sphereUnitVector(latDeg, lonDeg));
      grid.texCoords.push_back(lonDeg / 360.0);
      grid.texCoords.push_back((latDeg + 90.0) / 180.0);
    }
  }
  return grid;
}

std::vector<double> spherePositions(const SphereGrid& grid, double radius) {
  std::vector<double> positions;
  positions.reserve(3 * grid.size());
  for (const Vec3d& n : grid.unit)
    positions.insert(positions.end(), {radius * n.x, radius * n.y, radius * n.z});
  return positions;
}

const SphereGrid& SphereGrids::grid(int stacks, int slices) {
  for (const auto& grid : grids_) {
    if (grid->stacks == stacks && grid->slices == slices) return *grid;
  }
  // Each grid has its own allocation, so references handed out earlier survive growth of the
  // vector.
  grids_.push_back(std::make_unique<const SphereGrid>(makeSphereGrid(stacks, slices)));
  return *grids_.back();
}

}  // namespace orbelia::engine
