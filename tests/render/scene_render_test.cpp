// Renders the declared solar system headlessly and checks what a viewer sees of it: the
// Sun's map at full brightness, the Earth's day and night sides, Saturn's rings from both
// faces, a hidden planet taking its rings and moons along, and Orion in the night sky.
#include <gtest/gtest.h>

#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "scene/SolarSystem.h"
#include "scene/StarTables.h"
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

class SceneRenderTest : public SolarSystemRender {
 protected:
  SceneRenderTest() : SolarSystemRender(kWidthPx, kHeightPx) {}

  // Looks at a body's centre from an offset in world axes.
  void look(engine::Sphere& body, const Vec3d& offset) {
    aimAt(body);
    s.GLCamera1->setPosition(Vec3f(body.absolutePositionD() + offset));
  }

  void render(const std::string& label) { engine::renderAndSave(viewer, target, label); }

  Rgba at(int x, int y) const { return target.pixel(x, y); }
  Rgba centre() const { return at(kWidthPx / 2, kHeightPx / 2); }
  // Mean luminance of the square of side 2 × halfSidePx about the view's centre.
  int meanLuminance(int halfSidePx) const {
    double sum = 0;
    long count = 0;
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

class OrionTest : public SceneRenderTest {
 protected:
  engine::DummyCube& aim = scene.root().createChild<engine::DummyCube>("aim");
  const Vec3d eye{0, 0, -500};  // away from the bodies; the sky is the same from anywhere

  void SetUp() override {
    SceneRenderTest::SetUp();
    LoadStarCatalogue(s.GLSkyDome1);
    LoadConstellationFigures(s.Constellations);
    // Half the field of view of the program's default: the belt's stars some 17 pixels apart.
    s.GLCamera1->setFocalLength(100);
    s.GLCamera1->setPosition(Vec3f(eye));
    s.GLCamera1->setTargetObject(&aim);
    aim.setPosition(Vec3f(eye + skyDirection(83.7, -0.4) * 10.0));
  }

  Vec3d skyDirection(double raDeg, double decDeg) const {
    return s.GLSkyDome1->absoluteMatrix().transformVector(
        engine::SkyDome::starDirection(float(raDeg), float(decDeg)));
  }

  struct Pixel {
    int x, y;
  };
  Pixel where(const Vec3d& direction) const {
    double x = 0, y = 0;
    EXPECT_TRUE(engine::projectDirection(*s.GLCamera1, kWidthPx, kHeightPx, direction, x, y));
    return {int(std::floor(x)), int(std::floor(y))};
  }
  // Red less green summed over the 5 × 5 pixels around p.
  int redOverGreen(Pixel p) const {
    int sum = 0;
    for (int y = p.y - 2; y <= p.y + 2; ++y) {
      for (int x = p.x - 2; x <= p.x + 2; ++x) sum += at(x, y)[0] - at(x, y)[1];
    }
    return sum;
  }
  // The brightest pixel (by its largest channel) of the 3 × 3 around p.
  Rgba brightest(Pixel p) const {
    Rgba best{0, 0, 0, 0};
    for (int y = p.y - 1; y <= p.y + 1; ++y) {
      for (int x = p.x - 1; x <= p.x + 1; ++x) {
        const Rgba c = at(x, y);
        if (std::max({c[0], c[1], c[2]}) > std::max({best[0], best[1], best[2]})) best = c;
      }
    }
    return best;
  }
};

TEST_F(OrionTest, BetelgeuseRigelAndTheBeltAtTheirPlacesWithAFigureLineBetween) {
  render("orion");
  struct Star {
    const char* name;
    double ra, dec;
    bool orange;
  };
  const Star stars[] = {
      {"Betelgeuse", 88.79, 7.41, true}, {"Rigel", 78.63, -8.2, false},
      {"Alnitak", 85.19, -1.94, false},  {"Alnilam", 84.05, -1.2, false},
      {"Mintaka", 83.0, -0.3, false},
  };
  for (const Star& star : stars) {
    const Rgba c = brightest(where(skyDirection(star.ra, star.dec)));
    EXPECT_GT(std::max({c[0], c[1], c[2]}), 200) << star.name << " shines at its place";
    // Added onto the blue sky, blue says little: tell the tints by red against green, over
    // the whole star, part of which the white figure lines through it cover.
    const int redLessGreen = redOverGreen(where(skyDirection(star.ra, star.dec)));
    if (star.orange) {
      EXPECT_GT(redLessGreen, 150) << star.name << " is orange";
    } else {
      EXPECT_LE(redLessGreen, 0) << star.name << " is bluish white";
    }
  }
  // Alnitak to Alnilam is a figure segment: a thin white line over the blue sky.
  const Vec3d alnitak = skyDirection(85.19, -1.94), alnilam = skyDirection(84.05, -1.2);
  for (const double t : {0.35, 0.5, 0.65}) {
    const Rgba c = brightest(where(alnitak * (1 - t) + alnilam * t));
    EXPECT_GT(c[0], 40) << "figure line at " << t << " of the way";
  }
  const Rgba sky = brightest(where(skyDirection(80.5, 2.5)));
  EXPECT_LT(sky[0], 20) << "and no line across the empty sky inside the figure";
}

TEST_F(OrionTest, ABodyInFrontHidesTheFigureLine) {
  const Vec3d alnitak = skyDirection(85.19, -1.94), alnilam = skyDirection(84.05, -1.2);
  const Vec3d middle = (alnitak + alnilam) * 0.5;
  auto& ball = scene.root().createChild<engine::Sphere>("ball");
  ball.setRadius(0.2f);  // about 1.1 degrees across from 20 units
  ball.setPosition(Vec3f(eye + middle * 20.0));
  ball.material().front.emission = {0, 1, 0, 1};
  ball.material().front.ambient = {0, 0, 0, 1};
  ball.material().front.diffuse = {0, 0, 0, 1};
  render("ball-in-front");
  const Rgba c = brightest(where(middle));
  EXPECT_GT(c[1], 200) << "the ball";
  EXPECT_LT(c[0], 5) << "with no figure line over it";
}

// Where the form puts the frame-rate overlay: 10 pixels from the left, its 14-pixel line
// ending 5 pixels above the bottom. The HUD's white letters must read there over the sky.
TEST_F(SceneRenderTest, FrameRateOverlayReadsInTheLowerLeftCorner) {
  look(*s.GLSun, {0, 40, 0.1});
  s.GLSun->setVisible(false);
  const int topPx = kHeightPx - 5 - 14;
  s.FrameRateText->setPosition({10, static_cast<float>(topPx), 0});
  s.FrameRateText->text = "FPS: 60.0";
  auto brightPixels = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += luminance(at(x, y)) > 160 ? 1 : 0;
    }
    return count;
  };
  render("fps");
  const int textWidthPx = 9 * font->metrics().cellWidthPx;
  EXPECT_GT(brightPixels(10, topPx, 10 + textWidthPx, topPx + 14), 40) << "no letters";
  EXPECT_EQ(brightPixels(10 + textWidthPx, topPx, kWidthPx, kHeightPx), 0) << "beyond the text";
  EXPECT_EQ(brightPixels(0, 0, kWidthPx, topPx), 0) << "above the text";
  s.FrameRateText->setVisible(false);
  render("fps-hidden");
  EXPECT_EQ(brightPixels(10, topPx, 10 + textWidthPx, topPx + 14), 0) << "hidden, yet drawn";
}

}  // namespace
}  // namespace orbelia::scene
