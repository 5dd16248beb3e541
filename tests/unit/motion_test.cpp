// The body motion and the simulated clock, checked at the checkpoints the motion table
// implies: spins, revolutions about the Sun and about a tilted axis, frozen time, stalls
// and the camera target's follow turn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Math.h"
#include "tests/unit/FormFixture.h"

namespace orbelia::form {
namespace {

using engine::Vec3f;

void expectNear(const Vec3f& actual, const Vec3f& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Heading of a direction about world +Y, degrees counter-clockwise seen from above (+Z is 0).
double headingDeg(const Vec3f& direction) {
  return engine::radToDeg(std::atan2(direction.x, direction.z));
}

using MotionTest = testing::MainFormFixture;

TEST_F(MotionTest, EarthTurnsOnceADayAndTheClockGainsADay) {
  create();
  const double startDays = form->SimTime();
  step(0.05, 120);  // six simulated hours
  expectNear(objects().GLEarth->direction(), {1, 0, 0}, 1e-4f, "after 6 h Direction is +X");
  step(0.05, 360);
  expectNear(objects().GLEarth->direction(), {0, 0, 1}, 1e-4f, "after 24 h, back to +Z");
  EXPECT_NEAR(form->SimTime() - startDays, 1.0, 1e-6);
}

TEST_F(MotionTest, EarthRevolvesAtConstantDistance) {
  create();
  const double stepHours = 90.0 / 0.041 / 1000.0;
  for (int i = 0; i < 1000; ++i) {
    step(stepHours);
    const Vec3f p = objects().GLEarth->position();
    ASSERT_NEAR(std::hypot(p.x, p.y, p.z), 2500.0f, 2500.0f * 1e-5f) << "step " << i;
  }
  expectNear(objects().GLEarth->position(), {2500, 0, 0}, 0.5f, "a quarter turn from +Z");
}

TEST_F(MotionTest, SaturnRevolvesAboutItsTiltedAxisThroughTheSun) {
  create();
  const double quarterHours = 90.0 / 0.00139;
  step(quarterHours / 1000.0, 1000);
  expectNear(objects().GLSaturn->position(), {22190, -9981, 5026}, 15.0f, "quarter");
  step(quarterHours / 1000.0, 1000);
  expectNear(objects().GLSaturn->position(), {0, -19962, -14792}, 15.0f, "half");
}

TEST_F(MotionTest, ZeroTimeScaleFreezesBodiesAndClockButNotTheCamera) {
  create();
  form->SetTimeScale(0);
  const Vec3f moon = objects().GLMoon->absolutePosition();
  const Vec3f saturnDirection = objects().GLSaturn->direction();
  const double days = form->SimTime();
  const float distance = objects().GLCamera1->targetDistance();
  const std::int32_t framesLeft = form->OrbitFramesLeft();
  step(0.05, 50);
  expectNear(objects().GLMoon->absolutePosition(), moon, 1e-3f, "the Moon stays");
  expectNear(objects().GLSaturn->direction(), saturnDirection, 1e-6f, "Saturn does not turn");
  EXPECT_EQ(form->SimTime(), days);
  EXPECT_TRUE(objects().GLCamera1->targetDistance() < distance ||
              form->OrbitFramesLeft() < framesLeft)
      << "the camera step still runs";
}

TEST_F(MotionTest, AStallAdvancesTheSimulationByAtMostOneCappedStep) {
  create();
  form->SetTimeScale(10);
  auto& cadencer = form->GLCadencer1();
  cadencer.step(100.0);
  const double days = form->SimTime();
  cadencer.step(105.0);  // five seconds without a frame
  EXPECT_NEAR((form->SimTime() - days) * 24.0, 0.05 * 10, 1e-5);
}

TEST_F(MotionTest, FollowTurnCancelsTheEarthsSpinButNotMercurysOrVenus) {
  struct Case {
    std::uint32_t target;
    double expectedDegPerHour;  // counter-clockwise seen from above
  };
  const Case cases[] = {{3, 0.0}, {1, 0.255}, {2, -0.129}, {5, 0.0}, {6, 0.0}};
  for (const Case& c : cases) {
    create();
    form->SelectTarget(c.target);
    objects().GLCameraTarget->resetOrientation();  // no roll: the follow axis is the body's
    parkCameraFarOut();
    const double before = headingDeg(objects().GLCameraTarget->absoluteDirection());
    step(0.05, 200);  // ten simulated hours, all of them in the approach
    const double after = headingDeg(objects().GLCameraTarget->absoluteDirection());
    EXPECT_NEAR(after - before, c.expectedDegPerHour * 10, 2e-3) << "target " << c.target;
  }
}

}  // namespace
}  // namespace orbelia::form
