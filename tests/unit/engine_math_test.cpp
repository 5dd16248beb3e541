// Row-vector matrices: composition order, placement rows and the affine inverse.
#include <gtest/gtest.h>

#include "engine/Math.h"

namespace orbelia::engine {
namespace {

// Compares component by component, so a failure names the axis that is off.
void expectNear(const Vec3d& actual, const Vec3d& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(EngineMath, PlacementRowsMapLocalAxesScaledThenTranslated) {
  // Left = Up × Direction; a local point x·Left·sx + y·Up·sy + z·Direction·sz + Position.
  const Vec3d up{0, 0, 1}, direction{1, 0, 0};
  const Matrix4d m = Matrix4d::fromAxes(cross(up, direction), up, direction, {5, 6, 7}, {2, 3, 4});
  expectNear(m.transformPoint({1, 0, 0}), Vec3d{5, 6 + 2, 7});  // Left = +Y
  expectNear(m.transformPoint({0, 1, 0}), Vec3d{5, 6, 7 + 3});  // Up = +Z
  expectNear(m.transformPoint({0, 0, 1}), Vec3d{5 + 4, 6, 7});  // Direction = +X
  // A vector takes the axis and its scale but no Position, so 4 stays 4 where the point above
  // gives 5 + 4 = 9.
  expectNear(m.transformVector({0, 0, 1}), Vec3d{4, 0, 0});
}

TEST(EngineMath, ProductAppliesLeftFactorFirst) {
  const Matrix4d move = Matrix4d::fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 1});
  // Quarter turn about +Y: +Z goes to +X.
  const Matrix4d turn = Matrix4d::fromAxes({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1});
  // The origin moves to (1, 0, 0) first, and the turn then takes +X to -Z; with the factors
  // swapped the turn leaves the origin alone and only the move shows.
  expectNear((move * turn).transformPoint({0, 0, 0}), Vec3d{0, 0, -1});
  expectNear((turn * move).transformPoint({0, 0, 0}), Vec3d{1, 0, 0});
}

TEST(EngineMath, AffineInverseUndoesScaledTiltedPlacement) {
  const Vec3d up = normalized(Vec3d{0, 0.893136, -0.449787});
  const Vec3d direction = normalized(Vec3d{0, 0.449787, 0.893136});
  // The scales differ per axis, so transposing the rotation rows would not invert this matrix;
  // each axis also needs its own scale divided out.
  const Matrix4d m =
      Matrix4d::fromAxes(cross(up, direction), up, direction, {10, -20, 30}, {2, 0.5, 3});
  const Matrix4d inv = m.affineInverse();
  for (const Vec3d p : {Vec3d{0, 0, 0}, Vec3d{1, 2, 3}, Vec3d{-7, 0.25, 100}}) {
    expectNear(inv.transformPoint(m.transformPoint(p)), p, 1e-9);
  }
}

TEST(EngineMath, RotationFollowsRightHandRule) {
  // Turning about an axis A carries V towards A × V: here +Y × +Z = +X, and below +Z × +X = +Y.
  expectNear(rotated({0, 0, 1}, {0, 1, 0}, degToRad(90)), Vec3d{1, 0, 0});
  expectNear(rotated({1, 0, 0}, {0, 0, 1}, degToRad(90)), Vec3d{0, 1, 0});
}

}  // namespace
}  // namespace orbelia::engine
