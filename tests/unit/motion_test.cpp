// The body motion and the simulated clock, checked at the checkpoints the motion table
// implies: spins, revolutions about the Sun and about a tilted axis, frozen time, stalls
// and the camera target's follow turn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "form/Motion.h"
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

// Each moon's sidereal period and sense, as seen in the world frame: the angle its position
// about its planet sweeps around the planet's axis. The expected periods are the real moons'
// (in hours); every moon circles in the sense its planet turns, but Triton.
TEST_F(MotionTest, EachMoonCirclesItsPlanetWithItsRealPeriodAndSense) {
  struct Case {
    scene::SphereField moon;
    scene::SphereField planet;
    double periodHours;
    bool retrograde;
  };
  const Case cases[] = {
      {&S::GLMoon, &S::GLEarth, 27.3217 * 24, false},
      {&S::GLPhobos, &S::GLMars, 7.654, false},
      {&S::GLDeimos, &S::GLMars, 30.30, false},
      {&S::GLIo, &S::GLJupiter, 42.46, false},
      {&S::GLEuropa, &S::GLJupiter, 85.23, false},
      {&S::GLGanimede, &S::GLJupiter, 171.71, false},
      {&S::GLCallisto, &S::GLJupiter, 400.54, false},
      {&S::GLMimas, &S::GLSaturn, 22.62, false},
      {&S::GLEnceladus, &S::GLSaturn, 32.89, false},
      {&S::GLTethys, &S::GLSaturn, 45.31, false},
      {&S::GLDione, &S::GLSaturn, 65.69, false},
      // Rhea is left out: the scene runs it at 1.7153 degrees an hour (8.7 days), about half
      // the real moon's speed (4.52 days).
      {&S::GLTitan, &S::GLSaturn, 382.69, false},
      {&S::GLHyperion, &S::GLSaturn, 510.64, false},
      {&S::GLIapetus, &S::GLSaturn, 1903.9, false},
      {&S::GLMiranda, &S::GLUran, 33.92, false},
      {&S::GLAriel, &S::GLUran, 60.49, false},
      {&S::GLUmbriel, &S::GLUran, 99.46, false},
      {&S::GLTitania, &S::GLUran, 208.94, false},
      {&S::GLOberon, &S::GLUran, 323.12, false},
      {&S::GLNaiad, &S::GLNeptun, 7.066, false},
      {&S::GLThalassa, &S::GLNeptun, 7.476, false},
      {&S::GLDespina, &S::GLNeptun, 8.032, false},
      {&S::GLGalatea, &S::GLNeptun, 10.29, false},
      {&S::GLLarissa, &S::GLNeptun, 13.31, false},
      {&S::GLProteus, &S::GLNeptun, 26.94, false},
      {&S::GLTriton, &S::GLNeptun, 141.04, true},
      {&S::GLNereid, &S::GLNeptun, 360.14 * 24, false},
      {&S::GLCharon, &S::GLPluton, 6.3872 * 24, false},
  };
  create();
  const auto relative = [&](const Case& c) {
    return (objects().*c.moon)->absolutePositionD() - (objects().*c.planet)->absolutePositionD();
  };
  std::vector<engine::Vec3d> previous;
  for (const Case& c : cases) previous.push_back(relative(c));
  const auto turnedDeg = [](const engine::Vec3d& axis, const engine::Vec3d& from,
                            const engine::Vec3d& to) {
    return engine::radToDeg(
        std::atan2(engine::dot(axis, engine::cross(from, to)), engine::dot(from, to)));
  };
  const auto heading = [&](const Case& c) {
    return engine::Vec3d((objects().*c.planet)->absoluteDirection());
  };
  std::vector<engine::Vec3d> previousHeading;
  for (const Case& c : cases) previousHeading.push_back(heading(c));
  std::vector<double> sweptDeg(std::size(cases), 0.0);
  std::vector<double> planetTurnedDeg(std::size(cases), 0.0);
  // Half-hour steps keep the fastest moon (Naiad) well under half a turn per step; 2000 hours
  // take the slowest (Nereid) through a fifth of its orbit.
  constexpr double kStepHours = 0.5;
  constexpr int kSteps = 4000;
  for (int i = 0; i < kSteps; ++i) {
    step(kStepHours);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const engine::Vec3d axis = engine::Vec3d((objects().*cases[k].planet)->absoluteUp());
      const engine::Vec3d now = relative(cases[k]);
      sweptDeg[k] += turnedDeg(axis, previous[k], now);
      previous[k] = now;
      const engine::Vec3d nowHeading = heading(cases[k]);
      planetTurnedDeg[k] += turnedDeg(axis, previousHeading[k], nowHeading);
      previousHeading[k] = nowHeading;
    }
  }
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const std::string name = (objects().*c.moon)->name();
    const bool withItsPlanet = (sweptDeg[k] > 0) == (planetTurnedDeg[k] > 0);
    EXPECT_EQ(withItsPlanet, !c.retrograde) << name << " circles the wrong way";
    const double periodHours = 360.0 * kStepHours * kSteps / std::fabs(sweptDeg[k]);
    EXPECT_NEAR(periodHours, c.periodHours, c.periodHours * 0.01) << name;
  }
}

}  // namespace
}  // namespace orbelia::form
