// The real sky in the scene: the frames it relies on, where the bodies stand and how they turn
// at known moments, the clock and its caption, and the camera's pivot while bodies turn.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "astro/Ephemeris.h"
#include "astro/Time.h"
#include "form/Settings.h"
#include "scene/RealSky.h"
#include "tests/unit/FormFixture.h"

namespace orbelia::form {
namespace {

using engine::Vec3d;
using testing::FakeSettingsStore;

double angleDeg(const Vec3d& a, const Vec3d& b) {
  const double c = dot(normalized(a), normalized(b));
  return engine::radToDeg(std::acos(std::clamp(c, -1.0, 1.0)));
}

Vec3d unitOfRaDec(double raDeg, double decDeg) {
  const double ra = engine::degToRad(raDeg), dec = engine::degToRad(decDeg);
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// The catalogue's direction of a star as the dome shows it in the world.
Vec3d starInWorld(const scene::SolarSystem& s, double raDeg, double decDeg) {
  return s.GLSkyDome1->absoluteMatrix().transformVector(unitOfRaDec(raDeg, decDeg));
}

TEST(RealSkyFrames, EclipticPoleIsUpAndTheEquinoxOnPlusX) {
  struct Case {
    astro::Vec3 ecliptic;
    Vec3d scene;
  };
  // Longitude 90° on -Z keeps the planets' motion counter-clockwise seen from +Y.
  const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, -1}}};
  for (const Case& c : cases) {
    const Vec3d got = scene::sceneFromEcliptic(c.ecliptic);
    EXPECT_NEAR(angleDeg(got, c.scene), 0, 1e-9) << got.x << " " << got.y << " " << got.z;
  }
  // Right-handed: a proper turn, no mirror.
  const Vec3d x = scene::sceneFromEcliptic({1, 0, 0}), y = scene::sceneFromEcliptic({0, 1, 0});
  EXPECT_NEAR(dot(cross(x, y), scene::sceneFromEcliptic({0, 0, 1})), 1, 1e-12);
}

// Real sky on at a fixed moment: a stored flag, a fixed calendar clock.
struct RealSkyTest : testing::MainFormFixture {
  void createAt(double unixSeconds, std::vector<std::string> arguments = {"/s"}) {
    fake.settings.keys[settingsKeyPath()][realSkyValueName()] = FakeSettingsStore::dword(1);
    fake.os.utcSeconds = unixSeconds;
    form.reset();  // one saver at a time: the next would find the first one's mutex
    create(std::move(arguments));
  }
  Vec3d world(const engine::SceneObject* object) const { return object->absolutePositionD(); }
  Vec3d fromSun(const engine::SceneObject* object) const {
    return world(object) - world(objects().GLSun);
  }
  Vec3d upOf(const engine::SceneObject* object) const {
    return normalized(object->absoluteMatrix().row(1));
  }
};

TEST_F(RealSkyTest, TheSkyTurnsSoThatTheEclipticPoleAndSolsticeStarsLieOnItsAxes) {
  createAt(astro::unixSecondsUtc(2026, 12, 17, 14, 0));
  // The ecliptic's north pole (RA 18 h, Dec 90° − ε) overhead; the June solstice point
  // (RA 6 h, Dec +ε) at ecliptic longitude 90°, world −Z.
  const double e = astro::kObliquityJ2000Deg;
  EXPECT_NEAR(angleDeg(starInWorld(objects(), 270, 90 - e), {0, 1, 0}), 0, 1e-6);
  EXPECT_NEAR(angleDeg(starInWorld(objects(), 90, e), {0, 0, -1}), 0, 1e-6);
  EXPECT_NEAR(angleDeg(starInWorld(objects(), 0, 0), {1, 0, 0}), 0, 1e-6);
  // The figures go with the stars: a node is read in the figures' own axes (z, x, y).
  const Vec3d node = objects().Constellations->absoluteMatrix().transformVector(
      {std::sin(engine::degToRad(90.0)) * std::cos(engine::degToRad(e)),
       std::sin(engine::degToRad(e)), 0});
  EXPECT_NEAR(angleDeg(node, {0, 0, -1}), 0, 1e-6);
}

TEST_F(RealSkyTest, BodiesStandWhereTheEphemerisPutsThemInSceneUnits) {
  const double moments[] = {astro::unixSecondsUtc(1900, 1, 1),
                            astro::unixSecondsUtc(2026, 12, 17, 14),
                            astro::unixSecondsUtc(2099, 7, 1, 6, 30)};
  for (const double t : moments) {
    createAt(t);
    const double jd = astro::terrestrialTimeJd(astro::julianDateUtc(t));
    for (const scene::RealBodyRow& row : scene::kRealBodies) {
      if (!row.placed || !astro::hasRealElements(row.real)) continue;
      const engine::Sphere* body = objects().*row.body;
      const astro::Vec3 km = astro::heliocentricKm(row.real, jd);
      const Vec3d expected = scene::sceneFromEcliptic(km) / scene::kKmPerSceneUnit;
      const Vec3d got = fromSun(body);
      // A hundredth of a unit is 600 km: far below a pixel at any of the tour's distances.
      EXPECT_NEAR(length(got - expected), 0, 0.01)
          << body->name() << " at " << astro::formatUtcCalendar(t);
    }
  }
}

TEST_F(RealSkyTest, AtTheMarchEquinoxTheEarthStandsOppositeTheEquinoxAbout2500UnitsOut) {
  // 2026-03-20 14:46 UTC: the Sun enters Aries, seen from the Earth at longitude 0 of that
  // date's equinox, which precession has moved 0.366° east of J2000's (50.29" a year).
  createAt(astro::unixSecondsUtc(2026, 3, 20, 14, 46));
  const Vec3d earth = fromSun(objects().GLEarth);
  const double longitude = engine::degToRad(180 - 50.29 * 26.22 / 3600);
  EXPECT_NEAR(angleDeg(earth, {std::cos(longitude), 0, -std::sin(longitude)}), 0, 0.05);
  EXPECT_NEAR(length(earth), 2483, 10) << "0.996 AU at 60000 km a unit";
}

TEST_F(RealSkyTest, PolesTiltAsTheRealOnes) {
  createAt(astro::unixSecondsUtc(2026, 12, 17, 14, 0));
  // Each pole's angle from the ecliptic's north pole (world +Y).
  const std::pair<const engine::Sphere*, double> tilts[] = {
      {objects().GLEarth, 23.44},
      // On its side: 82.3° for the pole north of the ecliptic, about which it turns backwards.
      {objects().GLUran, 82.28},
      {objects().GLSaturn, 28.05},
      {objects().GLJupiter, 2.22},
      {objects().GLSun, 7.25},
  };
  for (const auto& [body, tiltDeg] : tilts) {
    EXPECT_NEAR(angleDeg(upOf(body), {0, 1, 0}), tiltDeg, 0.1) << body->name();
  }
  // The rings lie in their planet's equator.
  EXPECT_NEAR(angleDeg(upOf(objects().GLSaturn),
                       normalized(objects().GLSaturnianRings->absoluteMatrix().row(2))),
              0, 1e-6);
}

TEST_F(RealSkyTest, SaturnsRingsOpenAndCloseOverItsYear) {
  struct Case {
    double t;
    double sunOverRingsDeg;  // the Sun's height above or below the ring plane
  };
  const Case cases[] = {
      {astro::unixSecondsUtc(2025, 5, 6), 0},      // Saturn's equinox: the rings edge-on to the Sun
      {astro::unixSecondsUtc(2017, 5, 24), 26.7},  // northern summer solstice: wide open
      {astro::unixSecondsUtc(2002, 10, 1), 26.7},  // southern one, lit from below
  };
  for (const Case& c : cases) {
    createAt(c.t);
    const double height = 90 - angleDeg(upOf(objects().GLSaturn), -fromSun(objects().GLSaturn));
    EXPECT_NEAR(std::fabs(height), c.sunOverRingsDeg, 1.0) << astro::formatUtcCalendar(c.t);
  }
}

TEST_F(RealSkyTest, TheSubsolarPointFacesTheSunAndTheMoonItsNearSideTheEarth) {
  const double moments[] = {
      astro::unixSecondsUtc(1950, 6, 21, 3), astro::unixSecondsUtc(2026, 12, 17, 14),
      astro::unixSecondsUtc(2026, 3, 20, 0), astro::unixSecondsUtc(2090, 9, 9, 21, 15)};
  for (const double t : moments) {
    createAt(t);
    const engine::Sphere& earth = *objects().GLEarth;
    const astro::GeoPoint sub = astro::subsolarPoint(t);
    // Longitude 0 on the sphere's Direction, growing towards its Left, latitude towards Up.
    const engine::Matrix4d& m = earth.absoluteMatrix();
    const double lat = engine::degToRad(sub.latitudeDeg), lon = engine::degToRad(sub.longitudeDeg);
    const Vec3d point = normalized(m.row(2)) * (std::cos(lat) * std::cos(lon)) +
                        normalized(m.row(0)) * (std::cos(lat) * std::sin(lon)) +
                        normalized(m.row(1)) * std::sin(lat);
    EXPECT_LT(angleDeg(point, -fromSun(&earth)), 0.5) << astro::formatUtcCalendar(t);
    // The Moon's longitude 0 looks at the Earth, give or take its libration.
    const engine::Sphere& moon = *objects().GLMoon;
    EXPECT_LT(angleDeg(normalized(moon.absoluteMatrix().row(2)), world(&earth) - world(&moon)), 10)
        << astro::formatUtcCalendar(t);
  }
}

TEST_F(RealSkyTest, TheClockStartsAtTheCalendarTimeAndTheCaptionShowsIt) {
  const double start = astro::unixSecondsUtc(2026, 12, 17, 14, 0);
  createAt(start);
  EXPECT_NEAR(form->SimUnixSeconds(), start, 1e-3);
  parkCameraFarOut();
  // At normal speed one real second is one simulated hour: 24 s make a day.
  step(0.05, 480);
  EXPECT_NEAR(form->SimUnixSeconds() - start, 86'400, 1);
  fake.application.setMainForm(&form->Window());
  fake.application.run();
  fake.os.timers.at(0)->tick();
  const std::string caption = fake.lastForm->caption_;
  EXPECT_TRUE(
      std::regex_match(caption, std::regex(R"(\d+\.\d FPS  Time: 2026-12-18 1[34]:\d\d UTC )"
                                           R"(Target: \w+ Distance: -?\d+\.\d km)")))
      << caption;
}

TEST_F(RealSkyTest, AStartMomentGivenForTheRunReplacesNow) {
  fake.settings.keys[settingsKeyPath()][realSkyValueName()] = FakeSettingsStore::dword(1);
  FormServices services;
  services.startUnixSeconds = astro::unixSecondsUtc(1969, 7, 20, 20, 17);
  fake.os.arguments = {"/s"};
  form = std::make_unique<TForm1>(fake.platform, std::move(services));
  EXPECT_NEAR(form->SimUnixSeconds(), astro::unixSecondsUtc(1969, 7, 20, 20, 17), 1e-3);
}

TEST_F(RealSkyTest, OffByDefaultTheClockStartsAtZero) {
  fake.os.utcSeconds = astro::unixSecondsUtc(2026, 12, 17, 14, 0);
  create();
  EXPECT_FALSE(form->RealSky());
  EXPECT_EQ(form->SimTime(), 0);
  EXPECT_EQ(objects().GLEarth->position(), engine::Vec3f(0, 0, 2500));
}

TEST_F(RealSkyTest, AnyDateMovesEveryBodyAndTimeScaleZeroHoldsThemStill) {
  // Far outside the elements' centuries, and at the calendar's ends.
  const double moments[] = {astro::unixSecondsUtc(-4000, 1, 1),
                            astro::unixSecondsUtc(9999, 12, 31, 23),
                            astro::unixSecondsUtc(200000, 6, 1)};
  for (const double t : moments) {
    createAt(t);
    parkCameraFarOut();
    const Vec3d earthBefore = fromSun(objects().GLEarth);
    const Vec3d jupiterAxisBefore = normalized(objects().GLJupiter->absoluteMatrix().row(2));
    form->SetTimeScale(30);
    step(0.05, 20);  // 30 simulated hours
    const std::string when = astro::formatUtcCalendar(t);
    for (const scene::RealBodyRow& row : scene::kRealBodies) {
      const Vec3d p = world(objects().*row.body);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << when;
    }
    EXPECT_GT(length(fromSun(objects().GLEarth) - earthBefore), 10) << when << ": the Earth stood";
    EXPECT_GT(angleDeg(normalized(objects().GLJupiter->absoluteMatrix().row(2)), jupiterAxisBefore),
              1)
        << when << ": Jupiter did not turn";

    form->SetTimeScale(0);
    const Vec3d earthStill = fromSun(objects().GLEarth);
    const Vec3d moonStill = world(objects().GLMoon);
    step(0.05, 10);
    EXPECT_EQ(fromSun(objects().GLEarth), earthStill) << when;
    EXPECT_EQ(world(objects().GLMoon), moonStill) << when;
  }
}

TEST_F(RealSkyTest, TheCameraPivotDoesNotTurnWithTheEarthItTours) {
  createAt(astro::unixSecondsUtc(2026, 12, 17, 14, 0));
  form->SelectTarget(3);  // the Earth
  parkCameraFarOut();
  // The pivot turns back about its own axis: exact while that is the Earth's, unrolled.
  objects().GLCameraTarget->setRollAngle(0);
  const Vec3d before = normalized(objects().GLCameraTarget->absoluteMatrix().row(2));
  const Vec3d earthBefore = normalized(objects().GLEarth->absoluteMatrix().row(2));
  form->SetTimeScale(10);
  step(0.05, 20);  // 10 simulated hours: the Earth turns by 150°
  EXPECT_GT(angleDeg(normalized(objects().GLEarth->absoluteMatrix().row(2)), earthBefore), 100);
  EXPECT_LT(angleDeg(normalized(objects().GLCameraTarget->absoluteMatrix().row(2)), before), 1);
}

TEST_F(RealSkyTest, MoonsNoEphemerisFollowsCircleInTheirPlanetsTrueEquator) {
  createAt(astro::unixSecondsUtc(2026, 12, 17, 14, 0));
  parkCameraFarOut();
  step(0.05, 40);
  for (const engine::Sphere* moon : {objects().GLPhobos, objects().GLTriton, objects().GLCharon}) {
    const engine::SceneObject& planet = *moon->parent();
    const Vec3d offset = world(moon) - world(&planet);
    EXPECT_NEAR(angleDeg(offset, upOf(&planet)), 90, 0.01) << moon->name();
  }
}

}  // namespace
}  // namespace orbelia::form
