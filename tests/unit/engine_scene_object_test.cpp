// Scene operations: the senses of spin, revolution, pitch and roll, the polar clamp, parent
// frames under a tilted parent, re-parenting and visibility.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Objects.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace orbelia::engine {
namespace {

// A tolerance of 0 demands equal components, which the tests use for values an operation must
// leave untouched; what names the vector in a failure.
void expectNear(const Vec3f& actual, const Vec3f& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Saturn's declared tilt: Up turned about X towards -Z by 26.73 degrees.
const Vec3f kTiltedUp{0, 0.89313596f, -0.44978675f};
// Direction turned by the same 26.73 degrees, so it stays perpendicular to kTiltedUp: 0.4498 ×
// 0.8931 - 0.8931 × 0.4498 = 0.
const Vec3f kTiltedDirection{0, 0.44978675f, 0.89313596f};

TEST(SpinAboutUp, PositiveAngleTurnsDirectionTowardsRightAxis) {
  // Right axis = Direction × Up = (0,0,1) × (0,1,0) = -X.
  struct Case {
    float angleDeg;
    Vec3f expectedDirection;
  };
  // The 45 degree case lies halfway between +Z and -X, which pins the sense of the turn as well as
  // its size.
  const Case cases[] = {
      {90, {-1, 0, 0}}, {-90, {1, 0, 0}}, {180, {0, 0, -1}}, {45, {-0.70710678f, 0, 0.70710678f}}};
  for (const Case& c : cases) {
    // A new object per case, so every angle starts from the default Direction +Z and Up +Y and no
    // turn adds to the one before.
    SceneObject o;
    o.setPosition({1, 2, 3});
    o.spinAboutUp(c.angleDeg);
    expectNear(o.direction(), c.expectedDirection, 1e-6f, "direction");
    expectNear(o.up(), {0, 1, 0}, 1e-7f, "up stays");
    expectNear(o.position(), {1, 2, 3}, 0, "position stays");
  }
}

TEST(SpinAboutUp, TwentyFourQuarterHourStepsMakeOneTurn) {
  // -15 degrees per hour: +X after 6 hours, back at +Z after 24.
  SceneObject earth;
  for (int hour = 1; hour <= 24; ++hour) {
    // Each step turns the result of the last one, so rounding adds up over 24 steps and must still
    // stay within 1e-6 of a closed turn.
    earth.spinAboutUp(-15);
    if (hour == 6) {
      expectNear(earth.direction(), {1, 0, 0}, 1e-6f, "after 6 hours");
    }
  }
  expectNear(earth.direction(), {0, 0, 1}, 1e-6f, "after 24 hours");
}

TEST(SpinAboutUp, CarriesChildrenAboutTheTiltedAxis) {
  SceneObject planet;
  planet.setDirection(kTiltedDirection);
  planet.setUp(kTiltedUp);
  SceneObject& moon = planet.createChild<SceneObject>("moon");
  moon.setPosition({0, 0, 5});
  planet.spinAboutUp(90);
  // Local +Z of the planet now lies along its former right axis Direction × Up (= -X).
  expectNear(moon.absolutePosition(), {-5, 0, 0}, 1e-5f, "moon carried");
  // Only the planet's axes change; the moon's absolute place follows from the parent's frame, so
  // its stored position must be exactly equal.
  expectNear(moon.position(), {0, 0, 5}, 0, "moon's own numbers stay");
}

class RevolveAroundTest : public ::testing::Test {
 protected:
  // Must be declared before sun and planet, whose initialisers call createChild on it. It keeps
  // its default frame, so for its direct children local and absolute positions are the same
  // numbers.
  SceneObject root;
  SceneObject& sun = root.createChild<SceneObject>("sun");
  SceneObject& planet = root.createChild<SceneObject>("planet");
};

TEST_F(RevolveAroundTest, PositiveTurnIsCounterClockwiseSeenFromUp) {
  planet.setPosition({0, 0, 2500});
  planet.revolveAround(&sun, 0, 90);
  expectNear(planet.position(), {2500, 0, 0}, 1e-3f, "quarter turn");
  // Starts from where the first turn ended: +X turned back by 180 degrees is -X, not a half turn
  // from the original +Z.
  planet.revolveAround(&sun, 0, -180);
  expectNear(planet.position(), {-2500, 0, 0}, 1e-3f, "half turn back");
  expectNear(planet.direction(), {0, 0, 1}, 0, "direction stays");
  expectNear(planet.up(), {0, 1, 0}, 0, "up stays");
}

TEST_F(RevolveAroundTest, NoCentreDoesNothing) {
  planet.setPosition({0, 0, 2500});
  planet.revolveAround(nullptr, 10, 90);
  expectNear(planet.position(), {0, 0, 2500}, 0, "unmoved");
}

TEST_F(RevolveAroundTest, TiltedBodyKeepsItsAngleToItsOwnUpAxis) {
  // Saturn after a quarter and half of its revolution about its own tilted up axis.
  planet.setPosition({0, 0, 24845});
  planet.setDirection(kTiltedDirection);
  planet.setUp(kTiltedUp);
  planet.revolveAround(&sun, 0, 90);
  // The offset splits into a part along Up, 24845 × -0.4498 = -11175, giving (0, -9981, 5026),
  // which the turn keeps, and a part across Up of length 24845 × 0.8931 = 22190, which a quarter
  // turn lays along +X.
  expectNear(planet.position(), {22190, -9981, 5026}, 2, "quarter revolution");
  planet.revolveAround(&sun, 0, 90);
  // The part across Up, (0, 9981, 19819), is now reversed while the part along Up stays: -9981 -
  // 9981 = -19962 and 5026 - 19819 = -14793, within the tolerance of 2 that the rounded figures
  // need.
  expectNear(planet.position(), {0, -19962, -14792}, 2, "half revolution");
  // Revolving must keep the distance to the centre, whatever the tilt.
  EXPECT_NEAR(length(Vec3d(planet.position())), 24845.0, 0.01);
}

TEST_F(RevolveAroundTest, PolarAngleIsClampedNearTheUpPoleWithXFallbackAxis) {
  // Straight above the centre: U × N vanishes, +X is the axis, polar angle becomes 0.025 rad.
  planet.setPosition({0, 10, 0});
  // Both deltas are zero, yet the body moves: the clamp applies to the resulting polar angle, not
  // only to a requested pitch. It ends at about (0, 9.997, 0.25).
  planet.revolveAround(&sun, 0, 0);
  expectNear(planet.position(), {0, 10 * std::cos(0.025f), 10 * std::sin(0.025f)}, 1e-5f,
             "pushed off the pole");
}

TEST_F(RevolveAroundTest, PitchDeltaIsClampedNearTheDownPole) {
  // At the equator, a pitch of +89.5 degrees would pass the margin of 0.025 rad at -Up.
  planet.setPosition({10, 0, 0});
  // The polar angle starts at 90 degrees, and 90 + 89.5 = 179.5 is beyond the limit of 180 - 1.43
  // = 178.57, so the body stops about 0.25 from the axis.
  planet.revolveAround(&sun, 89.5f, 0);
  expectNear(planet.position(), {10 * std::sin(0.025f), -10 * std::cos(0.025f), 0}, 1e-5f,
             "held at the margin");
}

TEST_F(RevolveAroundTest, SmallPitchMovesAwayFromUp) {
  planet.setPosition({10, 0, 0});
  planet.revolveAround(&sun, 30, 0);
  // The polar angle grows from 90 to 120 degrees, well clear of both margins, giving about (8.66,
  // -5, 0). The literal 0.5235988 is 30 degrees in radians.
  expectNear(planet.position(), {10 * std::cos(0.5235988f), -10 * std::sin(0.5235988f), 0}, 1e-5f,
             "thirty degrees below the equator");
}

TEST_F(RevolveAroundTest, MoonOfTiltedPlanetRevolvesInThePlanetsFrame) {
  planet.setPosition({0, 0, 100});
  planet.setDirection(kTiltedDirection);
  planet.setUp(kTiltedUp);
  SceneObject& moon = planet.createChild<SceneObject>("moon");
  moon.setPosition({0, 0, 3});
  moon.revolveAround(&planet, 0, 90);
  // The moon's up is the planet's, so a quarter turn takes local +Z to local +X.
  expectNear(moon.position(), {3, 0, 0}, 1e-5f, "position stored in the planet's frame");
  const Vec3f left = planet.left();
  // The planet's left is the image of local +X, so the moon sits three units along it from the
  // planet's centre at z = 100. For this tilt left is +X, which gives (3, 0, 100).
  expectNear(moon.absolutePosition(), {left.x * 3, left.y * 3, 100 + left.z * 3}, 1e-4f,
             "absolute");
}

TEST_F(RevolveAroundTest, PositionIsConvertedThroughAScaledTurnedParent) {
  SceneObject& pivot = root.createChild<SceneObject>("pivot");
  pivot.setPosition({50, 0, 0});
  pivot.setScale({2, 2, 2});
  pivot.spinAboutUp(90);
  SceneObject& body = pivot.createChild<SceneObject>("body");
  body.setPosition({0, 0, 5});  // absolute: 50 + 2 × 5 along -X = (40, 0, 0)
  expectNear(body.absolutePosition(), {40, 0, 0}, 1e-5f, "start");
  body.revolveAround(&sun, 0, 90);  // about the origin: (40,0,0) → (0,0,-40)
  expectNear(body.absolutePosition(), {0, 0, -40}, 1e-4f, "absolute after");
  // Going back to local numbers takes off the pivot's position, (0,0,-40) - (50,0,0) =
  // (-50,0,-40), then reads it along the pivot's axes and halves it: local +X lies along world +Z,
  // so x = -40 / 2 = -20, and local +Z lies along -X, so z = 50 / 2 = 25.
  expectNear(body.position(), {-20, 0, 25}, 1e-5f, "local after");
}

TEST(PitchAndRoll, SensesAndRecording) {
  SceneObject o;
  o.setPitchAngle(90);  // Direction turns towards Up
  expectNear(o.direction(), {0, 1, 0}, 1e-6f, "pitched direction");
  expectNear(o.up(), {0, 0, -1}, 1e-6f, "pitched up");
  EXPECT_EQ(o.pitchAngle(), 90);

  SceneObject r;
  r.setRollAngle(90);  // Up turns towards Direction × Up = -X
  expectNear(r.up(), {-1, 0, 0}, 1e-6f, "rolled up");
  expectNear(r.direction(), {0, 0, 1}, 1e-6f, "roll keeps direction");
  EXPECT_EQ(r.rollAngle(), 90);
}

TEST(PitchAndRoll, TurnByTheDifferenceFromTheRecordedAngle) {
  SceneObject o;
  o.setPitchAngle(10);
  // The angle set is a total, not a step: adding 30 to the earlier 10 would end at 40 degrees and
  // fail the check below.
  o.setPitchAngle(30);  // 20 more
  expectNear(o.direction(), {0, std::sin(0.5235988f), std::cos(0.5235988f)}, 1e-6f, "30 total");
  o.setPitchAngle(30);  // equal: nothing
  expectNear(o.direction(), {0, std::sin(0.5235988f), std::cos(0.5235988f)}, 1e-6f, "same");

  SceneObject tilted;
  tilted.setDirection(kTiltedDirection);
  tilted.setUp(kTiltedUp);
  // Records the angle the axes already have. Without it the record would still be 0, and the later
  // setPitchAngle(0) would find no difference and leave the object tilted.
  tilted.declarePitchAngle(26.73f);
  EXPECT_EQ(tilted.pitchAngle(), 26.73f);
  expectNear(tilted.up(), kTiltedUp, 0, "declaring turns nothing");
  tilted.setPitchAngle(0);  // back down by 26.73
  expectNear(tilted.up(), {0, 1, 0}, 1e-6f, "untilted");
}

TEST(PitchAndRoll, ResetOrientationKeepsPositionAndScale) {
  SceneObject o;
  o.setPosition({1, 2, 3});
  o.setScale({4, 5, 6});
  o.setRollAngle(15);
  o.setPitchAngle(-7);
  o.spinAboutUp(33);
  o.resetOrientation();
  // Zero tolerance asks for the default axes exactly; turning back through the three angles would
  // leave rounding, and would have to run in reverse order because such turns do not commute.
  expectNear(o.direction(), {0, 0, 1}, 0, "direction");
  expectNear(o.up(), {0, 1, 0}, 0, "up");
  EXPECT_EQ(o.pitchAngle(), 0);
  EXPECT_EQ(o.rollAngle(), 0);
  EXPECT_EQ(o.turnAngle(), 0);
  expectNear(o.position(), {1, 2, 3}, 0, "position");
  expectNear(o.scale(), {4, 5, 6}, 0, "scale");
}

TEST(ReparentTo, KeepsTheNumbersAndReadsThemInTheNewFrame) {
  SceneObject root;
  SceneObject& earth = root.createChild<SceneObject>("earth");
  earth.setPosition({0, 0, 2500});
  SceneObject& mars = root.createChild<SceneObject>("mars");
  mars.setPosition({0, 0, 3810});
  SceneObject& target = earth.createChild<SceneObject>("target");
  target.setPosition({0, 0, 0});
  target.setRollAngle(12);
  const Vec3f upBefore = target.up();

  ASSERT_TRUE(target.reparentTo(mars));
  // The object itself changes owner, so the reference taken before the move still names it.
  EXPECT_EQ(target.parent(), &mars);
  EXPECT_TRUE(earth.children().empty());
  ASSERT_EQ(mars.children().size(), 1u);
  expectNear(target.up(), upBefore, 0, "up as numbers");
  // Its local (0, 0, 0) is now read in the frame of mars, so the absolute z jumps from 2500 to
  // 3810; nothing is converted to hold the old place.
  expectNear(target.absolutePosition(), {0, 0, 3810}, 0, "sits at the new parent's centre");
  // The recorded roll travels with the axes, so a later setRollAngle still turns by the right
  // difference.
  EXPECT_EQ(target.rollAngle(), 12);
}

TEST(ReparentTo, RefusesItsOwnSubtree) {
  SceneObject root;
  SceneObject& a = root.createChild<SceneObject>("a");
  SceneObject& b = a.createChild<SceneObject>("b");
  // Hanging a below its own child, or below itself as in the next check, would close a loop cut
  // off from the root; the refusal must also leave the existing links as they were.
  EXPECT_FALSE(a.reparentTo(b));
  EXPECT_FALSE(a.reparentTo(a));
  EXPECT_EQ(b.parent(), &a);
}

TEST(ReparentTo, CameraLeavesTheSceneListForTheTree) {
  Scene scene;
  Camera& camera = scene.createCamera("camera");
  camera.setPosition({3, 0, 4});
  SceneObject& pivot = scene.root().createChild<DummyCube>("pivot");
  pivot.setPosition({100, 0, 0});
  ASSERT_TRUE(camera.reparentTo(pivot));
  expectNear(camera.absolutePosition(), {103, 0, 4}, 0, "in the pivot's frame");
  // Being owned by the pivot instead of the scene must not hide the camera: it is still listed,
  // and listed once, and the name lookup returns the same object.
  EXPECT_EQ(scene.cameras().size(), 1u);
  EXPECT_EQ(scene.findByName("camera"), &camera);
}

TEST(Visibility, DefaultsToVisibleAndIsPerObject) {
  SceneObject parent;
  SceneObject& child = parent.createChild<SceneObject>("child");
  EXPECT_TRUE(parent.visible());
  parent.setVisible(false);
  EXPECT_FALSE(parent.visible());
  EXPECT_TRUE(child.visible()) << "a hidden parent hides the child when drawing, not its flag";
}

TEST(DeclarationOrder, ChildrenKeepTheOrderTheyWereCreatedIn) {
  SceneObject root;
  for (const char* name : {"sky", "light", "bodies", "hud"}) root.createChild<SceneObject>(name);
  std::string order;
  for (const auto& c : root.children()) order += c->name() + " ";
  EXPECT_EQ(order, "sky light bodies hud ");
}

}  // namespace
}  // namespace orbelia::engine

namespace orbelia::engine {
namespace {

TEST(ReparentTo, UnderTheSameParentMovesToTheEndAndARootStays) {
  SceneObject root;
  SceneObject& a = root.createChild<SceneObject>("a");
  root.createChild<SceneObject>("b");
  ASSERT_TRUE(a.reparentTo(root));
  // Even with an unchanged parent the child is taken out and appended, so the order becomes b, a;
  // code that relies on declaration order sees the change.
  EXPECT_EQ(root.children().back().get(), &a);
  SceneObject other;
  EXPECT_FALSE(root.reparentTo(other)) << "a root has no owner to leave";
}

}  // namespace
}  // namespace orbelia::engine
