// Camera figures: field of view by window size and focal length, the focal-length rule,
// the sky radius, aim, and the target-distance operations in the parent's frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Camera.h"
#include "engine/GlCapabilities.h"
#include "engine/Objects.h"

namespace orbelia::engine {
namespace {

TEST(CameraProjection, FieldOfViewByWindowAndFocalLength) {
  struct Case {
    int widthPx, heightPx;
    float focalLength;
    double horizontalDeg, verticalDeg;  // < 0: not checked
  };
  const Case cases[] = {
      {1024, 768, 50, 107, 91},
      {640, 480, 50, 80, 65},
      {152, 112, 50, 23, 17},
      {1024, 768, 30, 132, -1},
      {1024, 768, 70, 88, -1},
      // A portrait screen is the landscape one turned: the two angles trade places.
      {768, 1024, 50, 91, 107},
  };
  for (const Case& c : cases) {
    Camera camera;
    camera.setFocalLength(c.focalLength);
    const FieldOfView fov = camera.fieldOfView(c.widthPx, c.heightPx);
    SCOPED_TRACE(::testing::Message() << c.widthPx << "x" << c.heightPx << " f" << c.focalLength);
    EXPECT_NEAR(fov.horizontalDeg, c.horizontalDeg, 0.6);
    if (c.verticalDeg >= 0) {
      EXPECT_NEAR(fov.verticalDeg, c.verticalDeg, 0.6);
    }
  }
}

TEST(CameraProjection, NearPlaneFromFocalLengthAndLargerSide) {
  Camera camera;  // focal length 50, bias 0.1
  // 1024 pixels at 96 per inch are 270.93 mm; a 50 mm lens puts the near plane at 100/270.93
  // of the half-width, which the bias makes 0.05: 0.036909. The bias is a 32-bit 0.1.
  const Frustum f = camera.frustum(1024, 768);
  EXPECT_NEAR(f.nearDistance, 0.0369094, 1e-7);
  EXPECT_NEAR(f.right, 0.05, 1e-8);
  EXPECT_NEAR(f.top, 0.0375, 1e-8);
  EXPECT_DOUBLE_EQ(f.left, -f.right);
  EXPECT_DOUBLE_EQ(f.bottom, -f.top);
  // Portrait windows measure against their height: the same near plane as 600 x 300 wide.
  const Frustum portrait = camera.frustum(300, 600);
  EXPECT_NEAR(portrait.right, 0.025, 1e-8);
  EXPECT_NEAR(portrait.top, 0.05, 1e-8);
  EXPECT_NEAR(portrait.nearDistance, 0.0629921, 1e-7);
  // The dome sits just inside the near plane plus the 300-unit depth of view: 270 units.
  EXPECT_NEAR(camera.skyDomeRadius(1024, 768), 270.0332, 1e-4);
}

TEST(CameraProjection, FocalLengthZeroNegativeNaNOrInfiniteBecomesOne) {
  struct Case {
    float given, expected;
  };
  const Case cases[] = {{0, 1},
                        {-5, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 1},
                        {std::numeric_limits<float>::infinity(), 1},
                        {-std::numeric_limits<float>::infinity(), 1},
                        {0.5f, 0.5f},
                        {42.4f, 42.4f},
                        {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
  for (const Case& c : cases) {
    Camera camera;
    camera.setFocalLength(c.given);
    EXPECT_EQ(camera.focalLength(), c.expected) << "given " << c.given;
  }
}

class CameraRigTest : public ::testing::Test {
 protected:
  SceneObject root;
  SceneObject& body = root.createChild<SceneObject>("body");
  DummyCube& target = body.createChild<DummyCube>("target");
  Camera& camera = target.createChild<Camera>("camera");

  void SetUp() override {
    body.setPosition({0, 0, 2500});
    camera.setTargetObject(&target);
  }
};

TEST_F(CameraRigTest, TargetDistanceAndScalingInATurnedRig) {
  target.setRollAngle(20);
  target.spinAboutUp(35);
  camera.setPosition({600, 0, 800});
  EXPECT_NEAR(camera.targetDistance(), 1000, 1e-3);
  camera.scaleTargetDistance(0.5f);
  EXPECT_NEAR(camera.targetDistance(), 500, 1e-3);
  // Along the same line, so the local position just halves.
  EXPECT_NEAR(camera.position().x, 300, 1e-3);
  EXPECT_NEAR(camera.position().y, 0, 1e-3);
  EXPECT_NEAR(camera.position().z, 400, 1e-3);
  EXPECT_EQ(camera.direction(), (Vec3f{0, 0, 1}));
}

TEST_F(CameraRigTest, WithoutATargetDistanceIsZeroAndScalingDoesNothing) {
  camera.setTargetObject(nullptr);
  camera.setPosition({3, 0, 4});
  EXPECT_EQ(camera.targetDistance(), 0);
  camera.scaleTargetDistance(0.5f);
  EXPECT_EQ(camera.position(), (Vec3f{3, 0, 4}));
}

TEST_F(CameraRigTest, ViewLooksAtTheTargetWithWorldUpKept) {
  target.setRollAngle(20);  // tilts the rig, not the picture
  camera.setPosition({0, 0, 10});
  const Matrix4d view = camera.viewMatrix();
  const Vec3d t = view.transformPoint(target.absolutePositionD());
  EXPECT_NEAR(t.x, 0, 1e-9);
  EXPECT_NEAR(t.y, 0, 1e-9);
  EXPECT_NEAR(t.z, -10, 1e-9);  // in front: the eye looks down -Z
  // A point straight above the target appears straight above the centre.
  const Vec3d above = view.transformPoint(target.absolutePositionD() + Vec3d{0, 1, 0});
  EXPECT_NEAR(above.x, 0, 1e-9);
  EXPECT_GT(above.y, 0);
}

}  // namespace
}  // namespace orbelia::engine

namespace orbelia::engine {
namespace {

TEST(useAnisotropicFiltering, OnlyWhereAGraphicsProcessorOffersIt) {
  const char* withAniso = "GL_ARB_multitexture GL_EXT_texture_filter_anisotropic GL_EXT_bgra";
  struct Case {
    const char* extensions;
    const char* renderer;
    bool expected;
  };
  const Case cases[] = {
      {withAniso, "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
      {withAniso, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", true},
      {withAniso, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {withAniso, "softpipe", false},
      {withAniso, "Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", true},
      {withAniso, nullptr, true},
      {"GL_ARB_multitexture GL_EXT_bgra", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {nullptr, "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(useAnisotropicFiltering(c.extensions, c.renderer), c.expected)
        << (c.renderer ? c.renderer : "(no renderer)");
  }
}

}  // namespace
}  // namespace orbelia::engine
