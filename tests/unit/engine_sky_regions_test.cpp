// Grouping sky directions by region: every direction in exactly one group, in its order, and
// each group's ball holding all its members, including directions on the cube's edges and
// corners where two or three faces meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "engine/Math.h"
#include "engine/SkyRegions.h"

namespace orbelia::engine {
namespace {

std::vector<Vec3d> spiralDirections(int count) {
  // A Fibonacci spiral: directions spread evenly over the whole sphere.
  std::vector<Vec3d> out;
  const double golden = std::numbers::pi * (3 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    const double z = 1 - 2 * (i + 0.5) / count, r = std::sqrt(1 - z * z);
    out.push_back({r * std::cos(golden * i), r * std::sin(golden * i), z});
  }
  return out;
}

TEST(SkyRegions, EveryDirectionLandsInOneRegionWhoseBallHoldsIt) {
  const double s = 1 / std::sqrt(3.0), h = 1 / std::sqrt(2.0);
  std::vector<Vec3d> directions = spiralDirections(2000);
  // The poles of each face, its edges and the cube's corners, where cells meet.
  for (const Vec3d& d : {Vec3d{1, 0, 0}, Vec3d{0, -1, 0}, Vec3d{0, 0, 1}, Vec3d{h, h, 0},
                         Vec3d{-h, 0, h}, Vec3d{s, s, s}, Vec3d{-s, -s, -s}, Vec3d{s, -s, s}}) {
    directions.push_back(d);
  }
  for (const int cells : {1, 2, 4, 7}) {
    const std::vector<SkyRegion> regions = groupBySkyRegion(directions, cells);
    EXPECT_LE(regions.size(), std::size_t(6 * cells * cells)) << cells << " cells per edge";
    std::set<std::uint32_t> seen;
    for (const SkyRegion& region : regions) {
      ASSERT_FALSE(region.members.empty()) << "an empty region, " << cells << " cells per edge";
      EXPECT_NEAR(length(region.centre), 1, 1e-9);
      EXPECT_TRUE(std::is_sorted(region.members.begin(), region.members.end()))
          << "members out of the order given";
      for (const std::uint32_t i : region.members) {
        EXPECT_TRUE(seen.insert(i).second) << "direction " << i << " in two regions";
        EXPECT_LE(length(directions[i] - region.centre), region.reach + 1e-12)
            << "direction " << i << " outside its region's ball";
      }
    }
    EXPECT_EQ(seen.size(), directions.size()) << "directions left out, " << cells << " per edge";
  }
}

TEST(SkyRegions, FinerCellsGiveSmallerRegions) {
  const std::vector<Vec3d> directions = spiralDirections(5000);
  // A cell of a face cut n × n spans at most about 90/n degrees: its ball shrinks with it.
  struct Case {
    int cells;
    std::size_t regions;
    double largestReach;
  };
  for (const Case& c : {Case{1, 6, 1.0}, Case{2, 24, 0.6}, Case{4, 96, 0.31}}) {
    const std::vector<SkyRegion> regions = groupBySkyRegion(directions, c.cells);
    EXPECT_EQ(regions.size(), c.regions) << c.cells << " cells per edge";
    double largest = 0;
    for (const SkyRegion& region : regions) largest = std::max(largest, region.reach);
    EXPECT_LT(largest, c.largestReach) << c.cells << " cells per edge";
  }
}

TEST(SkyRegions, NoDirectionsNoRegionsAndCellsBelowOneCountAsOne) {
  EXPECT_TRUE(groupBySkyRegion({}, 4).empty());
  const Vec3d up{0, 0, 1};
  const std::vector<SkyRegion> regions = groupBySkyRegion({&up, 1}, 0);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].reach, 0);
}

}  // namespace
}  // namespace orbelia::engine
