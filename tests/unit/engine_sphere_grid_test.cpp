// The one vertex grid of latitude-longitude spheres: its layout, and that every pass over a
// sphere gets the very vertices the sphere's own geometry has.
#include <gtest/gtest.h>

#include "engine/LightGeometry.h"
#include "engine/SphereGrid.h"

namespace orbelia::engine {
namespace {

TEST(SphereGrid, RowsRunFromTheNorthPoleAndTheLastColumnRepeatsTheFirstLongitude) {
  const SphereGrid grid = makeSphereGrid(4, 8);
  ASSERT_EQ(grid.size(), 5u * 9u);
  ASSERT_EQ(grid.texCoords.size(), 2 * grid.size());
  struct Case {
    const char* where;
    int row, column;
    Vec3d unit;
    double s, t;
  };
  const Case cases[] = {
      {"north pole", 0, 3, {0, 1, 0}, 3 / 8.0, 1},
      {"equator at longitude 0: +z", 2, 0, {0, 0, 1}, 0, 0.5},
      {"equator at longitude 90: +x", 2, 2, {1, 0, 0}, 0.25, 0.5},
      {"equator at longitude 360, the seam", 2, 8, {0, 0, 1}, 1, 0.5},
      {"45 degrees south at longitude 180",
       3,
       4,
       {0, -0.7071067811865476, -0.7071067811865476},
       0.5,
       0.25},
      {"south pole", 4, 0, {0, -1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::size_t k = grid.index(c.row, c.column);
    EXPECT_NEAR(grid.unit[k].x, c.unit.x, 1e-12) << c.where;
    EXPECT_NEAR(grid.unit[k].y, c.unit.y, 1e-12) << c.where;
    EXPECT_NEAR(grid.unit[k].z, c.unit.z, 1e-12) << c.where;
    EXPECT_DOUBLE_EQ(grid.texCoords[2 * k], c.s) << c.where;
    EXPECT_DOUBLE_EQ(grid.texCoords[2 * k + 1], c.t) << c.where;
  }
}

TEST(SphereGrid, NoFacetsNoVertices) {
  for (const auto& [stacks, slices] : {std::pair{0, 8}, {4, 0}, {-1, -1}}) {
    EXPECT_EQ(makeSphereGrid(stacks, slices).size(), 0u) << stacks << " x " << slices;
  }
}

// A pass drawn over a sphere meets it at equal depths only if it sends the same vertices to
// the last bit: the positions every pass takes are the grid's, scaled in one way.
// To the last bits: the 32-bit build's x87 unit may keep one side of a product wider than a
// double, so the comparison allows a few units in the last place.
TEST(SphereGrid, PositionsAreTheUnitVectorsScaledAsTheSphereSendsThem) {
  const float radiusUnits = 0.637f;  // a float radius, as a sphere keeps it
  const SphereGrid grid = makeSphereGrid(24, 48);
  const std::vector<double> positions = spherePositions(grid, radiusUnits);
  ASSERT_EQ(positions.size(), 3 * grid.size());
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const Vec3d& n = grid.unit[k];
    ASSERT_DOUBLE_EQ(positions[3 * k], double(radiusUnits) * n.x) << k;
    ASSERT_DOUBLE_EQ(positions[3 * k + 1], double(radiusUnits) * n.y) << k;
    ASSERT_DOUBLE_EQ(positions[3 * k + 2], double(radiusUnits) * n.z) << k;
  }
}

TEST(SphereGrids, MakeEachFacetCountOnceAndKeepIt) {
  SphereGrids grids;
  const SphereGrid& a = grids.grid(24, 48);
  const SphereGrid& b = grids.grid(16, 16);
  EXPECT_EQ(&grids.grid(24, 48), &a) << "the same facet count made a second grid";
  EXPECT_NE(&a, &b);
  EXPECT_EQ(b.stacks, 16);
  EXPECT_EQ(a.slices, 48);
}

}  // namespace
}  // namespace orbelia::engine
