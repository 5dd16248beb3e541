// Renders the declared solar system headlessly and checks what a viewer sees of it: the
// Sun's map at full brightness, the Earth's day and night sides, Saturn's rings from both
// faces, and a hidden planet taking its rings and moons along.
#include <gtest/gtest.h>

#include <string>

#include "engine/GlRenderer.h"
#include "engine/offscreen/OsMesaTarget.h"
#include "scene/SolarSystem.h"
#include "tests/render/RenderSupport.h"

namespace orbelia::scene {
namespace {

using engine::Vec3d;
using engine::Vec3f;
using Rgba = std::array<std::uint8_t, 4>;

constexpr int kWidthPx = 320;
constexpr int kHeightPx = 240;

int luminance(const Rgba& p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

class SceneRenderTest : public ::testing::Test {
 protected:
  engine::OsMesaTarget target{kWidthPx, kHeightPx};
  engine::Scene scene;
  engine::MaterialLibrary library;
  std::unique_ptr<engine::BitmapFont> font = createHudFont();
  SolarSystem s = buildSolarSystem(scene, library, font.get());
  engine::Viewer viewer{scene, engine::createGlRenderer()};

  void SetUp() override {
    ASSERT_TRUE(target.valid()) << "no OSMesa context";
    viewer.camera = s.GLCamera1;
    s.GLCamera1->setTargetObject(s.GLCameraTarget);
    for (engine::HudText* text : {s.GLHUDText1, s.GLHUDText2}) text->setVisible(false);
    s.GLHUDSprite1->setVisible(false);
    s.GLLensFlare1->setVisible(false);
  }

  // Looks at a body's centre from an offset in world axes (the camera sits outside the tree).
  void look(engine::Sphere& body, const Vec3d& offset) {
    s.GLCameraTarget->reparentTo(body);
    s.GLCameraTarget->setPosition({0, 0, 0});
    s.GLCamera1->setPosition(Vec3f(body.absolutePositionD() + offset));
  }

  void render(const std::string& label) { engine::renderAndSave(viewer, target, label); }

  Rgba at(int x, int y) const { return target.pixel(x, y); }
  Rgba centre() const { return at(kWidthPx / 2, kHeightPx / 2); }
  // Mean luminance of the square of side 2 × halfSidePx about the view's centre.
  int meanLuminance(int halfSidePx) const {
    long sum = 0, count = 0;
    for (int y = kHeightPx / 2 - halfSidePx; y < kHeightPx / 2 + halfSidePx; ++y) {
      for (int x = kWidthPx / 2 - halfSidePx; x < kWidthPx / 2 + halfSidePx; ++x) {
        sum += luminance(at(x, y));
        ++count;
      }
    }
    return int(sum / count);
  }
  int column(double offset, double distance) const {
    return engine::columnFor(*s.GLCamera1, kWidthPx, kHeightPx, offset, distance);
  }
};

TEST_F(SceneRenderTest, SunShowsItsMapAtFullBrightnessOnEverySide) {
  const Vec3d sides[] = {{0, 0, 40}, {0, 0, -40}, {40, 0, 0}, {-40, 0, 0}, {0, 40, 0.1}};
  int view = 0;
  for (const Vec3d& side : sides) {
    look(*s.GLSun, side);
    render("side" + std::to_string(view++));
    const Rgba p = centre();
    EXPECT_GT(p[0], 180) << "side " << view << ": the Sun's map is not dimmed by the light";
    EXPECT_GT(p[0], p[2]) << "side " << view << ": a warm colour, not the sky";
  }
}

TEST_F(SceneRenderTest, EarthHasALitDaySideAndADimNightSide) {
  look(*s.GLEarth, {0, 0, -0.4});  // between the Sun and the Earth
  render("day");
  const int day = meanLuminance(20);
  // The same face of the map, now turned away from the Sun and seen from behind.
  s.GLEarth->spinAboutUp(180);
  look(*s.GLEarth, {0, 0, 0.4});
  render("night");
  const int night = meanLuminance(20);
  EXPECT_GT(day, night * 2) << "day " << day << ", night " << night;
  EXPECT_GT(night, 0) << "the night side is dim, not black: the light's ambient part";
}

TEST_F(SceneRenderTest, SaturnsRingsShowFromAboveAndBelow) {
  const Vec3d up(s.GLSaturn->absoluteUp());
  const double distance = 6;
  // Radii in units: B ring 1.44–1.83, Cassini division 1.84–1.91.
  const int bRing = column(1.65, distance);
  const int beyond = column(2.6, distance);
  for (const double side : {+1.0, -1.0}) {
    look(*s.GLSaturn, up * (side * distance));
    const std::string label = side > 0 ? "above" : "below";
    render(label);
    const Rgba ring = at(bRing, kHeightPx / 2);
    const Rgba sky = at(beyond, kHeightPx / 2);
    EXPECT_GT(luminance(ring), 60) << label << ": the B ring is bright";
    EXPECT_GT(luminance(ring), luminance(sky) + 40) << label;
    EXPECT_GT(sky[2], sky[0]) << label << ": sky beyond the rings";
  }
}

TEST_F(SceneRenderTest, HiddenPlanetTakesItsRingsAndMoonsAlong) {
  const Vec3d up(s.GLSaturn->absoluteUp());
  look(*s.GLSaturn, up * 6.0);
  s.GLSaturn->setVisible(false);
  render("hidden");
  const Rgba ringPlace = at(column(1.65, 6), kHeightPx / 2);
  EXPECT_LT(ringPlace[0], 20) << "no ring where the B ring was";
  EXPECT_GT(ringPlace[2], ringPlace[0]) << "only sky";
  const Rgba planetPlace = centre();
  EXPECT_LT(planetPlace[0], 20) << "no planet either";
}

}  // namespace
}  // namespace orbelia::scene
