// The bodies' surfaces as a viewer sees them: each real map's known feature lands at its
// longitude on the sphere, and the Earth's city lights show on the night side only, fading in
// across the terminator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "scene/SolarSystem.h"
#include "tests/render/RenderSupport.h"
#include "tests/render/SolarSystemRender.h"

namespace orbelia::scene {
namespace {

using engine::Vec3d;
using engine::Vec3f;
using Rgba = std::array<std::uint8_t, 4>;

constexpr int kWidthPx = 320;
constexpr int kHeightPx = 240;

using engine::luminance;

// Unit vector of a surface point in a sphere's local frame (longitude 0 on +Z, 90 on +X).
Vec3d localDirection(double latDeg, double lonDeg) {
  const double phi = engine::degToRad(latDeg), lambda = engine::degToRad(lonDeg);
  return {std::cos(phi) * std::sin(lambda), std::sin(phi), std::cos(phi) * std::cos(lambda)};
}

class SurfaceRenderTest : public SolarSystemRender {
 protected:
  SurfaceRenderTest() : SolarSystemRender(kWidthPx, kHeightPx) {}

  void SetUp() override {
    SolarSystemRender::SetUp();
    if (HasFatalFailure()) return;
    // A near plane close enough for three radii of the smallest body here, the Moon.
    s.GLCamera1->nearPlaneBias = 0.01f;
  }

  // Turns an upright body about its pole so that the meridian lonDeg faces the Sun.
  static void faceTheSun(engine::Sphere& body, double lonDeg) {
    const Vec3d toSun = -body.absolutePositionD();
    // Local longitude λ lies at azimuth λ + β for Direction (sin β, 0, cos β).
    const double beta = std::atan2(toSun.x, toSun.z) - engine::degToRad(lonDeg);
    body.setDirection(Vec3f(float(std::sin(beta)), 0, float(std::cos(beta))));
    body.setUp({0, 1, 0});
  }

  // The camera straight above the surface point, distanceRadii body radii from the centre.
  void lookDownOn(engine::Sphere& body, double latDeg, double lonDeg, double distanceRadii) {
    aimAt(body);
    const Vec3d up =
        normalized(body.absoluteMatrix().transformVector(localDirection(latDeg, lonDeg)));
    s.GLCamera1->setPosition(
        Vec3f(body.absolutePositionD() + up * (distanceRadii * body.radius())));
  }

  // Renders a frame and keeps it as <test name>-<label>.ppm (a parameterised test's '/' made
  // '_', so that the file lands in the artefacts folder itself).
  void render(const std::string& label) {
    viewer.render(kWidthPx, kHeightPx);
    target.finish();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path =
        std::string(ORBELIA_RENDER_ARTEFACTS) + "/" + name + "-" + label + ".ppm";
    if (target.writePpm(path)) std::printf("render artefact: %s\n", path.c_str());
  }

  // Mean luminance of the square of side 2 × halfSidePx about the view's centre.
  double centreLuminance(int halfSidePx) const {
    double sum = 0;
    int n = 0;
    for (int y = kHeightPx / 2 - halfSidePx; y < kHeightPx / 2 + halfSidePx; ++y) {
      for (int x = kWidthPx / 2 - halfSidePx; x < kWidthPx / 2 + halfSidePx; ++x) {
        sum += luminance(target.pixel(x, y));
        ++n;
      }
    }
    return sum / n;
  }

  // Window pixel of a world point, as the renderer projects it.
  bool project(const Vec3d& world, int& xPx, int& yPx) const {
    double x = 0, y = 0;
    const Vec3d direction = world - s.GLCamera1->absolutePositionD();
    if (!engine::projectDirection(*s.GLCamera1, kWidthPx, kHeightPx, direction, x, y)) return false;
    xPx = int(std::floor(x));
    yPx = int(std::floor(y));
    return xPx >= 0 && yPx >= 0 && xPx < kWidthPx && yPx < kHeightPx;
  }
};

// A feature on a real map and a meridian where the map looks clearly different at the same
// latitude: half a turn away, or the feature's mirror image, which a map drawn east-west
// reversed would put in its place.
struct FeatureCase {
  const char* name;
  engine::Sphere* SolarSystem::*body;
  double latDeg;
  double lonDeg;  // east
  int halfBoxPx;  // about the feature's size in the view
  bool dark;
  double controlLonDeg;
};

// clang-format off
const FeatureCase kFeatures[] = {
    {"Mars_SinusMeridiani_vs_half_a_turn", &SolarSystem::GLMars, -3, 3, 12, true, 183},
    {"Mars_SyrtisMajor_vs_half_a_turn", &SolarSystem::GLMars, 8, 69.5, 14, true, 249.5},
    {"Mars_SyrtisMajor_vs_mirror", &SolarSystem::GLMars, 8, 69.5, 14, true, 290.5},
    {"Moon_MareCrisium_vs_half_a_turn", &SolarSystem::GLMoon, 17, 59, 14, true, 239},
    {"Moon_MareOrientale_vs_mirror", &SolarSystem::GLMoon, -19.4, 267.2, 7, true, 92.8},
    {"Mercury_Caloris_vs_half_a_turn", &SolarSystem::GLMercury, 31.5, 162.7, 20, false, 342.7},
    {"Mercury_Caloris_vs_mirror", &SolarSystem::GLMercury, 31.5, 162.7, 20, false, 197.3},
    {"Pluto_CthulhuMacula_vs_half_a_turn", &SolarSystem::GLPluton, -5, 90, 30, true, 270},
};
// clang-format on

void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.name; }

class MapFeatureOnSphere : public SurfaceRenderTest,
                           public ::testing::WithParamInterface<FeatureCase> {};

TEST_P(MapFeatureOnSphere, LiesAtItsLongitude) {
  const FeatureCase& c = GetParam();
  engine::Sphere& body = *(s.*c.body);
  double seen[2] = {0, 0};
  int view = 0;
  for (const double lon : {c.lonDeg, c.controlLonDeg}) {
    faceTheSun(body, lon);
    lookDownOn(body, c.latDeg, lon, 3);
    render(view == 0 ? "feature" : "control");
    seen[view++] = centreLuminance(c.halfBoxPx);
  }
  if (c.dark) {
    EXPECT_LT(seen[0], seen[1] * 0.85) << "feature " << seen[0] << ", control " << seen[1];
  } else {
    EXPECT_GT(seen[0], seen[1] * 1.15) << "feature " << seen[0] << ", control " << seen[1];
  }
}

INSTANTIATE_TEST_SUITE_P(RealMaps, MapFeatureOnSphere, ::testing::ValuesIn(kFeatures),
                         [](const auto& info) { return std::string(info.param.name); });

class NightLightsTest : public SurfaceRenderTest {
 protected:
  engine::Material& earth = *library.find("Earth");
  const engine::Material* lights = earth.nightLights;

  void SetUp() override {
    SurfaceRenderTest::SetUp();
    ASSERT_NE(lights, nullptr) << "the Earth's material names no night lights";
  }

  // Renders the same view with the lights and without them.
  void renderBoth(const std::string& label, std::vector<std::uint8_t>& with,
                  std::vector<std::uint8_t>& without) {
    earth.nightLights = lights;
    render(label + "-lights");
    with = target.pixels();
    earth.nightLights = nullptr;
    render(label + "-none");
    without = target.pixels();
    earth.nightLights = lights;
  }

  static double meanLuminance(const std::vector<std::uint8_t>& rgba, int halfSidePx) {
    double sum = 0;
    int n = 0;
    for (int y = kHeightPx / 2 - halfSidePx; y < kHeightPx / 2 + halfSidePx; ++y) {
      for (int x = kWidthPx / 2 - halfSidePx; x < kWidthPx / 2 + halfSidePx; ++x) {
        const std::size_t i = (std::size_t(y) * kWidthPx + x) * 4;
        sum += luminance({rgba[i], rgba[i + 1], rgba[i + 2], 255});
        ++n;
      }
    }
    return sum / n;
  }
};

TEST_F(NightLightsTest, EuropesCitiesShineOnTheNightSideAndTheOceanStaysDim) {
  // At the start the Earth's meridian 0 faces away from the Sun: Europe has night.
  std::vector<std::uint8_t> with, without;
  lookDownOn(*s.GLEarth, 48, 10, 3);
  renderBoth("europe", with, without);
  const double lit = meanLuminance(with, 20), dark = meanLuminance(without, 20);
  EXPECT_GT(lit, dark + 10) << "no city lights over Europe at night";
  EXPECT_LT(dark, 40) << "the night side itself stays dim";

  lookDownOn(*s.GLEarth, -30, 340, 3);  // the South Atlantic, also in the night
  renderBoth("atlantic", with, without);
  EXPECT_NEAR(meanLuminance(with, 20), meanLuminance(without, 20), 0.5)
      << "light over the open ocean";
}

TEST_F(NightLightsTest, NoneOnTheDaySide) {
  // The Sun overhead at 0 N 10 E: the whole visible half is day, Europe near its top.
  faceTheSun(*s.GLEarth, 10);
  lookDownOn(*s.GLEarth, 0, 10, 3);
  std::vector<std::uint8_t> with, without;
  renderBoth("europe-by-day", with, without);
  ASSERT_EQ(with.size(), without.size());
  EXPECT_EQ(engine::differingChannels(with, without), 0u) << "the lights change the sunlit Earth";
}

// Lights of one grey everywhere, so that what the pass adds shows its weight alone.
void useUniformLights(engine::MaterialLibrary& library) {
  auto uniform = std::make_shared<engine::Image>();
  uniform->width = 8;
  uniform->height = 4;
  uniform->format = engine::PixelFormat::rgb24;
  uniform->pixels.assign(8 * 4 * 3, 160);
  library.find("EarthNight")->texture.image = uniform;
}

TEST_F(NightLightsTest, CoverTheWholeNightSideUpToItsEdge) {
  useUniformLights(library);
  // Behind the Earth, the Sun hidden by it: the whole disc is past dusk, its edge too.
  engine::Sphere& earth = *s.GLEarth;
  aimAt(earth);
  const double distance = 0.5;
  s.GLCamera1->setPosition(Vec3f(earth.absolutePositionD() + Vec3d(0, 0, distance)));
  std::vector<std::uint8_t> with, without;
  renderBoth("night-disc", with, without);
  const engine::Frustum f = s.GLCamera1->frustum(kWidthPx, kHeightPx);
  const double discRadiusPx =
      std::tan(std::asin(earth.radius() / distance)) * f.nearDistance / f.right * kWidthPx / 2;
  int inside = 0, unlit = 0;
  for (int y = 0; y < kHeightPx; ++y) {
    for (int x = 0; x < kWidthPx; ++x) {
      // Pixels wholly inside the disc, its polygonal edge allowed for.
      if (std::hypot(x + 0.5 - kWidthPx / 2.0, y + 0.5 - kHeightPx / 2.0) > discRadiusPx - 2) {
        continue;
      }
      const std::size_t i = (std::size_t(y) * kWidthPx + x) * 4 + 1;
      ++inside;
      unlit += with[i] - without[i] < 150;
    }
  }
  EXPECT_GT(inside, 10000) << "the disc is " << discRadiusPx << " pixels across";
  EXPECT_EQ(unlit, 0) << "of " << inside << " pixels of the night side, these lack the lights";
}

TEST_F(NightLightsTest, FadeInOverTenDegreesBelowTheTerminatorAndNeverReachTheDay) {
  useUniformLights(library);

  // The camera beside the Earth, square to the sunlight: the terminator runs down the middle,
  // the day to the right (towards the Sun, world -Z), the night to the left.
  engine::Sphere& earth = *s.GLEarth;
  aimAt(earth);
  const Vec3d centre = earth.absolutePositionD();
  s.GLCamera1->setPosition(Vec3f(centre + Vec3d(0.35, 0, 0)));
  std::vector<std::uint8_t> with, without;
  renderBoth("terminator", with, without);

  const Vec3d toSun = normalized(-centre);
  const Vec3d across = normalized(cross(toSun, Vec3d(0, 1, 0)));  // towards the camera
  // What the pass adds at the equator's point where the Sun stands heightDeg high.
  auto added = [&](double heightDeg) {
    const double h = engine::degToRad(heightDeg);
    const Vec3d n = toSun * std::sin(h) + across * std::cos(h);
    int x = 0, y = 0;
    EXPECT_TRUE(project(centre + n * double(earth.radius()), x, y)) << heightDeg;
    const std::size_t i = (std::size_t(y) * kWidthPx + x) * 4 + 1;  // green
    return double(with[i]) - double(without[i]);
  };
  const double full = added(-40);
  EXPECT_GT(full, 100) << "the night side carries the lights at full weight";
  for (const double height : {60.0, 30.0, 10.0, 4.0, 2.0}) {
    EXPECT_LE(added(height), 1) << "lights where the Sun stands " << height << " degrees high";
  }
  // Between the horizon and ten degrees below it the lights grow smoothly, as the vertices'
  // weights interpolated across the mesh's 5.6-degree quads. The shares, by hand: a smooth
  // step 3t² − 2t³ of t = sin(depth) / sin(10°), full from ten degrees down.
  struct Dusk {
    double sunHeightDeg;
    double share;
  };
  const Dusk dusk[] = {{-2, 0.105}, {-4, 0.354}, {-6, 0.651}, {-8, 0.897},
                       {-10, 1},    {-14, 1},    {-25, 1}};
  for (const Dusk& d : dusk) {
    EXPECT_NEAR(added(d.sunHeightDeg) / full, d.share, 0.16)
        << "with the Sun " << -d.sunHeightDeg << " degrees below the horizon";
  }
}

}  // namespace
}  // namespace orbelia::scene
