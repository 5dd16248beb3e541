// The real sky seen from the Earth's centre: each body is drawn where its right ascension and
// declination put it among the stars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "astro/Ephemeris.h"
#include "astro/Time.h"
#include "scene/RealSky.h"
#include "tests/render/RenderSupport.h"
#include "tests/render/SolarSystemRender.h"

namespace orbelia::scene {
namespace {

using engine::Vec3d;
using engine::Vec3f;

constexpr int kWidthPx = 320;
constexpr int kHeightPx = 240;
// About 0.05° a pixel: two pixels are the tenth of a degree.
constexpr float kFocalLength = 150;

class RealSkyRenderTest : public SolarSystemRender {
 protected:
  RealSkyRenderTest() : SolarSystemRender(kWidthPx, kHeightPx) {}

  engine::DummyCube& aim = scene.root().createChild<engine::DummyCube>("aim");
  RealSkyPlacer placer{s};

  void SetUp() override {
    SolarSystemRender::SetUp();
    if (HasFatalFailure()) return;
    turnSkyToEcliptic(s);
    s.GLCamera1->setFocalLength(kFocalLength);
    s.GLCamera1->setTargetObject(&aim);
    // A small planet would be under a pixel: only where it is drawn counts here.
    for (engine::Sphere* planet : {s.GLMars, s.GLJupiter, s.GLSaturn}) {
      planet->setRadius(planet->radius() * 40);
    }
  }

  Vec3d starDirection(double raDeg, double decDeg) const {
    const double ra = engine::degToRad(raDeg), dec = engine::degToRad(decDeg);
    return s.GLSkyDome1->absoluteMatrix().transformVector(
        {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)});
  }

  // The centroid of the pixels that the body changes, seen from the Earth's centre towards
  // its catalogue direction.
  bool bodyCentroid(engine::Sphere& body, const Vec3d& towards, const std::string& label,
                    double& xPx, double& yPx) {
    const Vec3d eye = s.GLEarth->absolutePositionD();
    s.GLCamera1->setPosition(Vec3f(eye));
    aim.setPosition(Vec3f(eye + towards * 10.0));
    body.setVisible(false);
    engine::renderAndSave(viewer, target, label + "-without");
    std::vector<std::uint8_t> without(target.widthPx() * target.heightPx() * 3);
    for (int y = 0; y < kHeightPx; ++y) {
      for (int x = 0; x < kWidthPx; ++x) {
        for (int c = 0; c < 3; ++c) without[(y * kWidthPx + x) * 3 + c] = target.pixel(x, y)[c];
      }
    }
    body.setVisible(true);
    engine::renderAndSave(viewer, target, label);
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < kHeightPx; ++y) {
      for (int x = 0; x < kWidthPx; ++x) {
        int change = 0;
        for (int c = 0; c < 3; ++c) {
          change += std::abs(int(target.pixel(x, y)[c]) - without[(y * kWidthPx + x) * 3 + c]);
        }
        if (change < 24) continue;
        sum += change;
        sx += change * (x + 0.5);
        sy += change * (y + 0.5);
      }
    }
    if (sum == 0) return false;
    xPx = sx / sum;
    yPx = sy / sum;
    return true;
  }
};

TEST_F(RealSkyRenderTest, EachBodyStandsAmongTheStarsAtItsRightAscensionAndDeclination) {
  struct Case {
    const char* label;
    engine::Sphere* SolarSystem::*body;
    astro::Body real;
    double t;  // near opposition or full: the lit disc is the whole disc
  };
  const Case cases[] = {
      {"moon", &SolarSystem::GLMoon, astro::Body::Moon, astro::unixSecondsUtc(2026, 12, 24, 1, 28)},
      {"jupiter", &SolarSystem::GLJupiter, astro::Body::Jupiter,
       astro::unixSecondsUtc(2026, 1, 10)},
      {"saturn", &SolarSystem::GLSaturn, astro::Body::Saturn, astro::unixSecondsUtc(2026, 10, 4)},
      {"mars", &SolarSystem::GLMars, astro::Body::Mars, astro::unixSecondsUtc(2027, 2, 19)},
  };
  for (const Case& c : cases) {
    placer.place(c.t);
    const astro::SkyPosition sky = astro::geocentricSkyPosition(c.real, terrestrialJd(c.t));
    const Vec3d towards = starDirection(sky.rightAscensionDeg, sky.declinationDeg);
    double x = 0, y = 0;
    ASSERT_TRUE(bodyCentroid(*(s.*c.body), towards, c.label, x, y)) << c.label << " is not drawn";
    double starX = 0, starY = 0;
    ASSERT_TRUE(engine::projectDirection(*s.GLCamera1, kWidthPx, kHeightPx, towards, starX, starY));
    EXPECT_NEAR(x, starX, 2) << c.label;
    EXPECT_NEAR(y, starY, 2) << c.label;
  }
}

}  // namespace
}  // namespace orbelia::scene
