// Renders small scenes headlessly and checks pixels: sky colour by elevation, decal and
// modulated spheres, transparent disks from both faces, blended draw order, hidden subtrees,
// the HUD sprite over text, and the lens flare's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/LightGeometry.h"
#include "engine/Objects.h"
#include "engine/Scene.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "tests/render/RenderSupport.h"

namespace orbelia::engine {
namespace {

constexpr int kWidthPx = 320;
constexpr int kHeightPx = 240;

using Rgba = std::array<std::uint8_t, 4>;

std::shared_ptr<Image> solidImage(int width, int height, auto pixelAt) {
  auto image = std::make_shared<Image>();
  image->width = width;
  image->height = height;
  image->format = PixelFormat::rgba32;
  image->pixels.resize(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixelAt(x, y);
      std::copy(p.begin(), p.end(), image->pixels.begin() + (size_t(y) * width + x) * 4);
    }
  }
  return image;
}

class RenderTest : public ::testing::Test {
 protected:
  OsMesaTarget target{kWidthPx, kHeightPx};
  Scene scene;
  Viewer viewer{scene, createGlRenderer()};
  Camera& camera = scene.createCamera("camera");
  DummyCube& aim = scene.root().createChild<DummyCube>("aim");

  void SetUp() override {
    ASSERT_TRUE(target.valid()) << "no OSMesa context";
    viewer.camera = &camera;
    viewer.backgroundColor = {0, 0, 0, 1};
    camera.setTargetObject(&aim);
  }

  void look(const Vec3f& from, const Vec3f& at) {
    camera.setPosition(from);
    aim.setPosition(at);
  }

  // Renders a frame and saves it as <test name>-<label>.ppm.
  void render(const std::string& label) { renderAndSave(viewer, target, label); }

  Rgba at(int x, int y) const { return target.pixel(x, y); }
  // Column of a point offset world units right of the view's centre, at distance ahead.
  int columnFor(double offset, double distance) const {
    return engine::columnFor(camera, kWidthPx, kHeightPx, offset, distance);
  }
  Rgba centre() const { return at(kWidthPx / 2, kHeightPx / 2); }
};

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2])
             << "), expected (" << int(expected[0]) << ", " << int(expected[1]) << ", "
             << int(expected[2]) << ") within " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(RenderTest, SkyIsBlackAtThePolesAndDarkBlueAtTheHorizon) {
  auto& dome = scene.root().createChild<SkyDome>("sky");
  dome.setDirection({0, 1, 0});
  dome.setUp({0, 0, -1});
  dome.bands() = {
      {0, 15, {0, 0, 0.502f, 1}, {0, 0, 0.275f, 1}, 12, 1},
      {15, 90, {0, 0, 70 / 255.0f, 1}, {0, 0, 0, 1}, 12, 4},
      {-15, 0, {0, 0, 0.275f, 1}, {0, 0, 0.502f, 1}, 12, 1},
      {-90, -15, {0, 0, 0, 1}, {0, 0, 0.275f, 1}, 12, 1},
  };
  struct Case {
    const char* label;
    double elevationDeg;
    int expectedBlue, tolerance;
  };
  const Case cases[] = {
      {"horizon", 0.0, 128, 4},   {"7.5-up", 7.5, 99, 8},      {"45-up", 45, 42, 8},
      {"north-pole", 89.5, 0, 4}, {"south-pole", -89.5, 0, 4}, {"7.5-down", -7.5, 99, 8},
  };
  for (const Case& c : cases) {
    const double e = degToRad(c.elevationDeg);
    // Far away on purpose: the dome stays at the eye, wherever the eye is.
    look({5000, -300, 12}, {5000 + float(std::sin(0.3) * std::cos(e)), -300 + float(std::sin(e)),
                            12 - float(std::cos(0.3) * std::cos(e))});
    render(c.label);
    const Rgba p = centre();
    EXPECT_TRUE(near(p, {0, 0, std::uint8_t(c.expectedBlue)}, c.tolerance)) << c.label;
  }
}

// A software GL leaves the colour uncleared where a closed dome paints every pixel again, so
// what the surface held before a frame must never show in it: not through a dome that is
// closed, nor through one open below the horizon or with faces nearer than the near plane,
// where the clear must still be made (and shows).
TEST_F(RenderTest, WhatTheSurfaceHeldBeforeNeverShowsThroughTheSky) {
  render("first");  // the renderer asks the GL what it is in its first frame
  ASSERT_TRUE(viewer.softwareRasteriser()) << "OSMesa draws in software";
  auto& dome = scene.root().createChild<SkyDome>("sky");
  dome.setDirection({0, 1, 0});
  dome.setUp({0, 0, -1});
  const SkyDomeBand north{15, 90, {0, 0, 0.27f, 1}, {0, 0, 0, 1}, 12, 4},
      upper{0, 15, {0, 0, 0.5f, 1}, {0, 0, 0.27f, 1}, 12, 1},
      lower{-15, 0, {0, 0, 0.27f, 1}, {0, 0, 0.5f, 1}, 12, 1},
      south{-90, -15, {0, 0, 0, 1}, {0, 0, 0.27f, 1}, 12, 1};
  viewer.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  const Rgba background{51, 102, 153, 255};
  const double nearDistance = camera.frustum(kWidthPx, kHeightPx).nearDistance;
  struct Case {
    const char* label;
    std::vector<SkyDomeBand> bands;
    float depthOfView;
    // Looked at, in the dome's axes: the middle of a face of the southern cap, the face
    // nearest the centre (0.78 radii), or just below the horizon.
    double elevationDeg, azimuthDeg;
    bool holeAtCentre;
  };
  const Case cases[] = {
      {"closed", {upper, north, lower, south}, 300, -51.5, 15, false},
      {"open", {upper, north, south}, 300, -7.5, 15, true},
      // The dome's radius is 0.9 of the far plane: 1.08 times the near distance here, which
      // brings the face looked at to 0.85 of it.
      {"too-near", {upper, north, lower, south}, float(0.2 * nearDistance), -51.5, 15, true},
  };
  for (const Case& c : cases) {
    dome.bands() = c.bands;
    camera.depthOfView = c.depthOfView;
    const Vec3d ahead =
        dome.absoluteMatrix().transformVector(SkyDome::bandPoint(c.elevationDeg, c.azimuthDeg));
    look({0, 0, 0}, Vec3f(ahead));
    std::vector<std::uint8_t> frames[2];
    for (const bool magenta : {true, false}) {
      glClearColor(magenta ? 1.0f : 0.0f, 0, magenta ? 1.0f : 0.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      render(std::string(c.label) + (magenta ? "-over-magenta" : "-over-black"));
      frames[magenta] = target.pixels();
    }
    EXPECT_EQ(differingChannels(frames[0], frames[1]), 0u)
        << c.label << ": channels that show what was there before";
    EXPECT_EQ(centre() == background, c.holeAtCentre) << c.label;
  }
}

TEST_F(RenderTest, StarsAndFiguresSitOnTheSkyWhereverTheEyeIs) {
  auto& dome = scene.root().createChild<SkyDome>("sky");
  dome.setDirection({0, 1, 0});
  dome.setUp({0, 0, -1});
  dome.addStar({0, 0, 0.0f, 0x00fff0e8u});   // RA 0: world +X; colour (232, 240, 255)
  dome.addStar({10, 0, 8.0f, 0x00606666u});  // 10 degrees towards world -Z, faint
  auto& figures = dome.createChild<Lines>("figures");
  figures.setDirection({1, 0, 0});
  figures.setUp({0, 0, 1});
  figures.setScale({100000, 100000, 100000});
  figures.setLineWidth(1);
  figures.setAntiAliased(true);
  figures.setSplineMode(LineSplineMode::lsmSegments);
  // From declination 5 to 15 at RA 0: (cos δ sin α, sin δ, cos δ cos α).
  for (const double dec : {5.0, 15.0}) {
    figures.addNode({0, float(std::sin(degToRad(dec))), float(std::cos(degToRad(dec)))});
  }

  look({0, 0, 0}, {1, 0, 0});
  render("at-origin");
  const std::vector<std::uint8_t> first = target.pixels();
  EXPECT_TRUE(near(centre(), {232, 240, 255}, 12)) << "magnitude 0 star at the centre";
  int brightWidth = 0;
  for (int x = kWidthPx / 2 - 6; x <= kWidthPx / 2 + 6; ++x)
    brightWidth += at(x, kHeightPx / 2)[2] > 60;
  EXPECT_GE(brightWidth, 3) << "about 4.5 pixels wide";
  EXPECT_LE(brightWidth, 6);
  // Ten degrees to the left: tan 10° / tan(half field) of the half width.
  const double tanHalf = 25.4 * kWidthPx / (4 * 96 * 50.0);
  const int faintX =
      int(std::lround(kWidthPx / 2.0 - std::tan(degToRad(10)) / tanHalf * kWidthPx / 2));
  int faintLit = 0, faintMax = 0;
  for (int x = faintX - 3; x <= faintX + 3; ++x) {
    for (int y = kHeightPx / 2 - 3; y <= kHeightPx / 2 + 3; ++y) {
      faintLit += at(x, y)[0] > 10;
      faintMax = std::max(faintMax, int(at(x, y)[0]));
    }
  }
  EXPECT_GE(faintLit, 1) << "the faint star is drawn";
  EXPECT_LE(faintLit, 6) << "as a 1.5-pixel point";
  EXPECT_LE(faintMax, 102) << "no brighter than its colour";
  const double tanHalfV = 25.4 * kHeightPx / (4 * 96 * 50.0);
  const int lineY =
      int(std::lround(kHeightPx / 2.0 - std::tan(degToRad(10)) / tanHalfV * kHeightPx / 2));
  int lineMax = 0;
  for (int x = kWidthPx / 2 - 2; x <= kWidthPx / 2 + 2; ++x)
    lineMax = std::max(lineMax, int(at(x, lineY)[1]));
  EXPECT_GT(lineMax, 60) << "the figure runs up from the star";

  look({5000, -300, 12}, {5001, -300, 12});
  render("far-away");
  EXPECT_TRUE(first == target.pixels()) << "moving the eye leaves sky, stars and figures in place";
}

// A sky without bands in the dome's orientation, to put single stars and figures on.
SkyDome& bareSky(Scene& scene) {
  auto& dome = scene.root().createChild<SkyDome>("sky");
  dome.setDirection({0, 1, 0});
  dome.setUp({0, 0, -1});
  return dome;
}

Lines& figuresOf(SkyDome& dome, float widthPx) {
  auto& figures = dome.createChild<Lines>("figures");
  figures.setDirection({1, 0, 0});
  figures.setUp({0, 0, 1});
  figures.setScale({100000, 100000, 100000});
  figures.setLineWidth(widthPx);
  figures.setAntiAliased(true);
  figures.setSplineMode(LineSplineMode::lsmSegments);
  return figures;
}

// A node in the figures' axes for right ascension and declination in degrees.
Vec3f figureNode(double raDeg, double decDeg) {
  const double ra = degToRad(raDeg), dec = degToRad(decDeg);
  return {float(std::cos(dec) * std::sin(ra)), float(std::sin(dec)),
          float(std::cos(dec) * std::cos(ra))};
}

// The lit pixels of a star drawn around (x, y): how many, and whether the corners of the
// square its size spans stay dark.
struct StarShape {
  int lit = 0;
  bool cornersDark = true;
  int widthPx = 0;
};

TEST_F(RenderTest, StarsAreRoundAndTheSameSizeWithSmoothedPointsOrSprites) {
  // The bright star on the centre of pixel (159, 119), half a pixel left of and above the
  // view's centre, so that a disc and a square differ in the corners of its 5 × 5 pixels.
  const double tanHalf = 25.4 * kWidthPx / (4 * 96 * 50.0);
  const double halfPixelDeg = radToDeg(std::atan(0.5 / (kWidthPx / 2.0) * tanHalf));
  auto& dome = bareSky(scene);
  dome.addStar({float(halfPixelDeg), float(halfPixelDeg), 0.0f, 0x00ffffffu});  // 4.5 pixels
  dome.addStar({8, 0, 3.0f, 0x00ffffffu});  // 8 degrees to the left, 1.5 pixels
  look({0, 0, 0}, {1, 0, 0});
  const int faintX =
      int(std::lround(kWidthPx / 2.0 - std::tan(degToRad(8)) / tanHalf * kWidthPx / 2));
  auto shapeAt = [this](int cx, int cy, int halfSide) {
    StarShape shape;
    int minX = cx + halfSide, maxX = cx - halfSide;
    for (int y = cy - halfSide; y <= cy + halfSide; ++y) {
      for (int x = cx - halfSide; x <= cx + halfSide; ++x) {
        const bool on = at(x, y)[0] > 64;
        shape.lit += on;
        if (on) minX = std::min(minX, x), maxX = std::max(maxX, x);
      }
    }
    shape.widthPx = maxX >= minX ? maxX - minX + 1 : 0;
    for (const int dx : {-2, 2})
      for (const int dy : {-2, 2}) shape.cornersDark &= at(cx + dx, cy + dy)[0] < 64;
    return shape;
  };
  StarShape shapes[2], faint[2];
  const RoundPoints ways[] = {RoundPoints::smooth, RoundPoints::sprites};
  for (int i = 0; i < 2; ++i) {
    viewer.roundPoints = ways[i];
    render(i == 0 ? "smoothed" : "sprites");
    shapes[i] = shapeAt(kWidthPx / 2 - 1, kHeightPx / 2 - 1, 4);
    faint[i] = shapeAt(faintX, kHeightPx / 2, 3);
    const char* way = i == 0 ? "smoothed points" : "point sprites";
    EXPECT_GE(shapes[i].widthPx, 4) << way;
    EXPECT_LE(shapes[i].widthPx, 5) << way;
    EXPECT_GE(shapes[i].lit, 10) << way << ": about pi x 2.25 squared pixels";
    EXPECT_LE(shapes[i].lit, 21) << way;
    EXPECT_TRUE(shapes[i].cornersDark) << way << ": round, not square";
    EXPECT_GE(faint[i].lit, 1) << way << ": the faint star shows";
    EXPECT_LE(faint[i].lit, 4) << way << ": as a 1.5-pixel point";
  }
  EXPECT_LE(std::abs(shapes[0].lit - shapes[1].lit), 5) << "the same size either way";
}

// Right ascension and declination (degrees) of the star that lands on window point (x, y),
// counted in pixels from the top-left corner, with the camera at the origin looking at RA 0,
// Dec 0 (world +X) at focal length 50.
std::pair<float, float> skyAt(double xPx, double yPx) {
  const double tanHalfH = 25.4 * kWidthPx / (4 * 96 * 50.0);
  const double tanHalfV = 25.4 * kHeightPx / (4 * 96 * 50.0);
  const double ra = std::atan(-(2 * xPx / kWidthPx - 1) * tanHalfH);  // grows to the left
  const double dec = std::atan((1 - 2 * yPx / kHeightPx) * tanHalfV * std::cos(ra));
  return {float(radToDeg(ra)), float(radToDeg(dec))};
}

TEST_F(RenderTest, AFaintStarIsOnePixelInItsFullColourWhereverItFalls) {
  // Magnitude 5.0, the faintest size, colour (177, 168, 150), at places across pixel (100, 80):
  // a round 1.5-pixel point would light two or four pixels at its edges and corners.
  struct Case {
    const char* label;
    double xPx, yPx;
  };
  const Case cases[] = {
      {"centre", 100.5, 80.5},   {"left edge", 100.02, 80.5}, {"top edge", 100.5, 80.02},
      {"corner", 100.02, 80.02}, {"off centre", 100.8, 80.3},
  };
  auto& dome = bareSky(scene);
  look({0, 0, 0}, {1, 0, 0});
  for (const RoundPoints way : {RoundPoints::smooth, RoundPoints::sprites}) {
    viewer.roundPoints = way;
    for (const Case& c : cases) {
      const std::string label =
          std::string(c.label) + (way == RoundPoints::smooth ? " (smoothed)" : " (sprites)");
      dome.clearStars();
      const auto [ra, dec] = skyAt(c.xPx, c.yPx);
      dome.addStar({ra < 0 ? ra + 360 : ra, dec, 5.0f, 0x0096a8b1u});
      render(c.label);
      int lit = 0;
      Rgba brightest{0, 0, 0, 0};
      for (int y = 76; y <= 84; ++y) {
        for (int x = 96; x <= 104; ++x) {
          if (at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0) continue;
          ++lit;
          brightest = at(x, y);
        }
      }
      EXPECT_EQ(lit, 1) << label << ": one pixel";
      EXPECT_TRUE(near(brightest, {177, 168, 150}, 1)) << label << ": in the star's colour";
    }
  }
}

TEST_F(RenderTest, LeftToDecideOnLlvmpipeTheRendererDrawsSpritesAndClearsItsProbe) {
  auto& dome = bareSky(scene);
  dome.addStar({0, 0, 0.0f, 0x00ffffffu});
  dome.addStar({-3, 2, 1.3f, 0x00b2ccffu});
  look({0, 0, 0}, {1, 0, 0});
  render("decided");
  const std::vector<std::uint8_t> decided = target.pixels();
  EXPECT_TRUE(near(at(kProbeBlockPx / 2, kHeightPx - kProbeBlockPx / 2), {0, 0, 0}, 0))
      << "the probe's point is gone";
  Viewer told{scene, createGlRenderer()};
  told.camera = &camera;
  told.backgroundColor = {0, 0, 0, 1};
  told.roundPoints = RoundPoints::sprites;
  renderAndSave(told, target, "told-sprites");
  EXPECT_TRUE(decided == target.pixels()) << "Mesa's llvmpipe gets the point sprites";
}

TEST_F(RenderTest, AHalfPixelFigureLineCarriesHalfTheLightOfAOnePixelLine) {
  auto& dome = bareSky(scene);
  auto& thin = figuresOf(dome, 0.5f);
  auto& wide = figuresOf(dome, 1.0f);
  // Two vertical lines 6 degrees either side of the view's centre.
  thin.addNode(figureNode(6, -10));
  thin.addNode(figureNode(6, 10));
  wide.addNode(figureNode(-6, -10));
  wide.addNode(figureNode(-6, 10));
  look({0, 0, 0}, {1, 0, 0});
  render("half-and-one");
  auto lightAcross = [this](int fromX, int toX) {
    int sum = 0;
    for (int x = fromX; x < toX; ++x) sum += at(x, kHeightPx / 2)[1];
    return sum;
  };
  const int thinLight = lightAcross(0, kWidthPx / 2);  // RA grows to the left
  const int wideLight = lightAcross(kWidthPx / 2, kWidthPx);
  ASSERT_GT(wideLight, 150) << "the one-pixel line is drawn";
  EXPECT_NEAR(double(thinLight) / wideLight, 0.5, 0.15)
      << "thin " << thinLight << ", wide " << wideLight;
}

TEST_F(RenderTest, ABodyDrawnBeforeTheFiguresStillHidesThem) {
  // Declared before the sky, so drawn first: only the figures' depth test can keep them off.
  auto& ball = scene.root().createChild<Sphere>("ball");
  ball.material().front.emission = {1, 0, 0, 1};
  ball.material().front.ambient = {0, 0, 0, 1};
  ball.setRadius(0.2f);
  ball.setPosition({5, 0, 0});
  auto& figures = figuresOf(bareSky(scene), 1.0f);
  figures.addNode(figureNode(0, -20));
  figures.addNode(figureNode(0, 20));
  look({0, 0, 0}, {1, 0, 0});
  render("ball-over-figure");
  EXPECT_TRUE(near(centre(), {255, 0, 0}, 2)) << "the ball, not the line";
  int lineAbove = 0;
  for (int x = kWidthPx / 2 - 2; x <= kWidthPx / 2 + 2; ++x) lineAbove += at(x, 10)[1];
  EXPECT_GT(lineAbove, 150) << "the line shows beyond the ball";
}

TEST_F(RenderTest, DecalSphereShowsItsMapAtFullBrightnessOnEverySide) {
  // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right yellow.
  auto map = solidImage(64, 32, [](int x, int y) -> Rgba {
    if (y < 16) return x < 32 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    return x < 32 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 0, 255};
  });
  auto& light = scene.root().createChild<LightSource>("light");
  light.setPosition({100, 0, 0});  // lights the +X side only
  auto& sun = scene.root().createChild<Sphere>("sun");
  sun.setRadius(1);
  sun.setSlices(64);
  sun.setStacks(64);
  sun.material().texture.image = map;
  sun.material().texture.mode = TextureMode::tmDecal;
  struct Case {
    const char* label;
    Vec3f eye;
    Rgba north, south;  // longitude 90 (+X) is the map's left half, 270 its right half
  };
  const Case cases[] = {
      {"lit-side", {4, 0, 0}, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {"dark-side", {-4, 0, 0}, {0, 255, 0, 255}, {255, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    look(c.eye, {0, 0, 0});
    render(c.label);
    EXPECT_TRUE(near(at(kWidthPx / 2, kHeightPx / 2 - 30), c.north, 3)) << c.label << " north";
    EXPECT_TRUE(near(at(kWidthPx / 2, kHeightPx / 2 + 30), c.south, 3)) << c.label << " south";
  }
}

TEST_F(RenderTest, ModulatedSphereHasALitDaySideAndADimNightSide) {
  auto& light = scene.root().createChild<LightSource>("light");
  light.setPosition({1000, 0, 0});
  light.ambient = {1, 1, 210 / 255.0f, 1};
  auto& planet = scene.root().createChild<Sphere>("planet");
  planet.setRadius(1);
  planet.setSlices(32);
  planet.setStacks(32);
  planet.material().texture.image = solidImage(8, 4, [](int, int) {
    return Rgba{255, 255, 255, 255};
  });
  planet.material().texture.mode = TextureMode::tmModulate;
  look({0, 0, 4}, {0, 0, 0});
  render("front");
  // The ball's rim is about 94 pixels from the centre; sample well inside it.
  const Rgba day = at(kWidthPx / 2 + 70, kHeightPx / 2);
  const Rgba night = at(kWidthPx / 2 - 70, kHeightPx / 2);
  // Night: ambient only, material 0.2 × (global 0.2 + light (1, 1, 210/255)).
  EXPECT_TRUE(near(night, {61, 61, 52}, 3));
  EXPECT_GT(day[0], 180);
  EXPECT_GT(day[0], 2 * night[0]);
}

class BlendedDiskTest : public RenderTest {
 protected:
  Sphere& backdrop = scene.root().createChild<Sphere>("backdrop");
  Disk& ring = scene.root().createChild<Disk>("ring");

  void SetUp() override {
    RenderTest::SetUp();
    // An unlit green ball behind the ring's centre, seen through the hole and the ring.
    backdrop.setRadius(0.5f);
    backdrop.material().front.emission = {0, 1, 0, 1};
    backdrop.material().front.ambient = {0, 0, 0, 1};
    backdrop.material().front.diffuse = {0, 0, 0, 1};
    ring.setDirection({0, 1, 0});  // in the XZ plane, its normal +Z now world +Y
    ring.setUp({0, 0, 1});
    ring.setInnerRadius(1);
    ring.setOuterRadius(2);
    ring.setSlices(64);
    Material& m = ring.material();
    m.blendingMode = BlendingMode::bmTransparency;
    m.faceCulling = FaceCulling::fcNoCull;
    m.texture.mode = TextureMode::tmReplace;
    m.texture.minFilter = MinFilter::miLinear;
    // Red at half opacity, with a fully transparent band between radii 1.4 and 1.6.
    m.texture.image = solidImage(64, 64, [](int x, int y) -> Rgba {
      const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32 * 2;
      return (r > 1.4 && r < 1.6) ? Rgba{255, 255, 255, 0} : Rgba{255, 0, 0, 128};
    });
  }
};

TEST_F(BlendedDiskTest, TexturedTransparentDiskShowsFromAboveAndBelow) {
  for (const float side : {1.0f, -1.0f}) {
    const char* label = side > 0 ? "above" : "below";
    look({0, 6 * side, 0.001f}, {0, 0, 0});
    backdrop.setPosition({0, -1.5f * side, 0});
    render(label);
    // Along the screen's x axis: the ring at radius 1.2 is half red over black.
    const int ringX = columnFor(side > 0 ? 1.2 : -1.2, 6);
    EXPECT_TRUE(near(at(ringX, kHeightPx / 2), {128, 0, 0}, 6)) << label << ": half opacity";
    const int gapX = columnFor(side > 0 ? 1.5 : -1.5, 6);
    EXPECT_TRUE(near(at(gapX, kHeightPx / 2), {0, 0, 0}, 2)) << label << ": alpha-0 texels";
    EXPECT_TRUE(near(centre(), {0, 255, 0}, 2)) << label << ": ball seen through the hole";
  }
}

TEST_F(RenderTest, BlendedRingsAreDrawnFartherFirst) {
  // Two half-opaque disks facing the eye; each must show through the nearer one.
  auto makeDisk = [this](const char* name, Color c) -> Disk& {
    Disk& d = scene.root().createChild<Disk>(name);
    d.setOuterRadius(1);
    Material& m = d.material();
    m.front.ambient = m.front.diffuse = m.front.emission = m.front.specular = c;
    m.back = m.front;
    m.blendingMode = BlendingMode::bmTransparency;
    m.faceCulling = FaceCulling::fcNoCull;
    return d;
  };
  Disk& red = makeDisk("red", {1, 0, 0, 0.5f});
  Disk& blue = makeDisk("blue", {0, 0, 1, 0.5f});
  red.setPosition({0, 0, 1});
  blue.setPosition({0, 0, -1});
  look({0, 0, 6}, {0, 0, 0});
  render("red-nearer");
  // Blue first, red over it: red 0.5, blue 0.25.
  EXPECT_TRUE(near(centre(), {128, 0, 64}, 4));
  look({0, 0, -6}, {0, 0, 0});
  render("blue-nearer");
  EXPECT_TRUE(near(centre(), {64, 0, 128}, 4));
}

TEST_F(RenderTest, HiddenParentTakesItsChildrenAlong) {
  auto& planet = scene.root().createChild<Sphere>("planet");
  planet.material().front.emission = {1, 1, 1, 1};
  auto& moon = planet.createChild<Sphere>("moon");
  moon.setPosition({1.5f, 0, 0});
  moon.material().front.emission = {1, 1, 1, 1};
  look({0, 0, 6}, {0, 0, 0});
  const int moonX = columnFor(1.5, 6);
  render("shown");
  EXPECT_TRUE(near(centre(), {255, 255, 255}, 2));
  EXPECT_TRUE(near(at(moonX, kHeightPx / 2), {255, 255, 255}, 2));
  planet.setVisible(false);
  render("hidden");
  EXPECT_TRUE(near(centre(), {0, 0, 0}, 0));
  EXPECT_TRUE(near(at(moonX, kHeightPx / 2), {0, 0, 0}, 0)) << "the moon goes with its planet";
}

TEST_F(RenderTest, HudSpriteAtThirtyPercentCoversTheTextDrawnBeforeIt) {
  // A tiny atlas: every glyph a full block of 4 × 6 pixels.
  auto atlas = std::make_shared<Image>();
  atlas->width = 64;
  atlas->height = 36;
  atlas->format = PixelFormat::palette8;
  atlas->palette = {{0, 0, 0}, {255, 255, 255}};
  atlas->palette.resize(256);
  atlas->pixels.assign(64 * 36, 1);
  std::fill_n(atlas->pixels.begin(), 4, 0);  // the space's first row stays empty
  BitmapFont font(atlas, {4, 6, 16, 32, 96});

  auto& text = scene.root().createChild<HudText>("text");
  text.setPosition({10, 5, 0});
  text.text = "Target:";
  text.font = &font;
  text.modulateColor = {1, 0, 0, 1};
  auto& sprite = scene.root().createChild<HudSprite>("sprite");
  sprite.setPosition({105, 20, 0});
  sprite.width = 200;
  sprite.height = 32;
  sprite.alphaChannel = 0.3f;
  Material& m = sprite.material();
  m.blendingMode = BlendingMode::bmTransparency;
  m.texture.imageAlpha = ImageAlpha::tiaSuperBlackTransparent;
  m.texture.image = solidImage(200, 40, [](int, int) { return Rgba{255, 255, 255, 255}; });
  // Declared after the sprite, still drawn before it: the sprite blends.
  auto& later = scene.root().createChild<HudText>("later");
  later.setPosition({10, 18, 0});
  later.text = "D";
  later.font = &font;
  later.modulateColor = {0, 0, 1, 1};

  look({0, 0, 1}, {0, 0, 0});
  render("hud");
  EXPECT_TRUE(near(at(12, 7), {255, 77, 77}, 3)) << "red text under 30 % white";
  EXPECT_TRUE(near(at(12, 20), {77, 77, 255}, 3)) << "blue text under 30 % white";
  EXPECT_TRUE(near(at(150, 30), {77, 77, 77}, 3)) << "panel over black";
  EXPECT_TRUE(near(at(150, 50), {0, 0, 0}, 0)) << "below the panel";
  EXPECT_TRUE(near(at(3, 20), {0, 0, 0}, 0)) << "left of the panel (it starts at x = 5)";
}

TEST_F(RenderTest, LensFlareShowsWithItsLightInViewAndFadesWhenItLeaves) {
  auto& light = scene.root().createChild<LightSource>("light");
  auto& flare = light.createChild<LensFlare>("flare");
  look({0, 0, 10}, {0, 0, 0});
  render("first-frame");
  EXPECT_TRUE(near(centre(), {0, 0, 0}, 0)) << "a dynamic flare starts from nothing";
  scene.progress(0.05);
  render("half-grown");
  const Rgba half = centre();
  EXPECT_GT(half[0], 0) << "half grown";
  scene.progress(0.05);
  render("full");
  const Rgba full = centre();
  EXPECT_GT(full[0], 40) << "glow at the light";
  EXPECT_EQ(flare.currentSize(), 50);

  // Turn the light just beyond the right edge: the glow's inner part still reaches in.
  const Frustum f = camera.frustum(kWidthPx, kHeightPx);
  const float beyondX = float(10.0 * (1.0 + 20.0 / kWidthPx) * f.right / f.nearDistance);
  light.setPosition({beyondX, 0, 0});
  render("left-view");
  const int edgeX = kWidthPx - 1;
  const Rgba leaving = at(edgeX, kHeightPx / 2);
  EXPECT_GT(leaving[0], 20) << "still drawn at full size in the frame it leaves";
  scene.progress(0.05);
  render("fading");
  const Rgba fading = at(edgeX, kHeightPx / 2);
  EXPECT_LT(fading[0], leaving[0]);
  scene.progress(0.05);
  render("gone");
  EXPECT_TRUE(near(at(edgeX, kHeightPx / 2), {0, 0, 0}, 0));
  EXPECT_EQ(flare.currentSize(), 0);
}

TEST_F(RenderTest, SphereGeometryIsRebuiltWhenItsSettingsChange) {
  auto& ball = scene.root().createChild<Sphere>("ball");
  ball.material().front.emission = {1, 1, 1, 1};
  ball.setRadius(0.5f);
  look({0, 0, 6}, {0, 0, 0});
  const int insideLargerOnly = columnFor(0.8, 6);
  render("small");
  EXPECT_TRUE(near(at(insideLargerOnly, kHeightPx / 2), {0, 0, 0}, 0));
  ball.setRadius(1);
  render("large");
  EXPECT_TRUE(near(at(insideLargerOnly, kHeightPx / 2), {255, 255, 255}, 2));
}

TEST_F(RenderTest, FrameRateCountsFramesSinceTheLastReset) {
  viewer.resetFrameRateCounter(100.0);
  for (int i = 0; i < 3; ++i) viewer.render(kWidthPx, kHeightPx);
  EXPECT_DOUBLE_EQ(viewer.measuredFrameRate(100.5), 6.0);
  viewer.resetFrameRateCounter(101.0);
  EXPECT_DOUBLE_EQ(viewer.measuredFrameRate(101.0), 0.0) << "no time elapsed, no rate";
  viewer.render(kWidthPx, kHeightPx);
  EXPECT_DOUBLE_EQ(viewer.measuredFrameRate(101.25), 4.0);
  EXPECT_EQ(viewer.framesRendered(), 4u);
}

TEST_F(RenderTest, BodiesAreDrawnOverTheLensFlare) {
  auto& light = scene.root().createChild<LightSource>("light");
  light.createChild<LensFlare>("flare").dynamic = false;
  auto& bodies = scene.root().createChild<DummyCube>("bodies");
  auto& sun = bodies.createChild<Sphere>("sun");
  sun.setRadius(0.5f);
  sun.material().texture.image = solidImage(8, 4, [](int, int) { return Rgba{200, 90, 20, 255}; });
  look({0, 0, 10}, {0, 0, 0});
  render("sun-over-flare");
  EXPECT_TRUE(near(centre(), {200, 90, 20}, 3)) << "the sphere covers the flare's centre";
  const int besideSun = columnFor(1.0, 10);
  EXPECT_GT(at(besideSun, kHeightPx / 2)[0], 20) << "the glow shows around it";
}

TEST_F(RenderTest, BackFacesOfSpheresAreNeverDrawn) {
  auto& shell = scene.root().createChild<Sphere>("shell");
  shell.setRadius(5);
  shell.material().front.emission = {1, 1, 1, 1};
  shell.material().back.emission = {1, 1, 1, 1};
  look({0, 0, 1}, {0, 0, 0});  // inside: only back faces face the eye
  render("inside");
  EXPECT_TRUE(near(centre(), {0, 0, 0}, 0));
  look({0, 0, 20}, {0, 0, 0});
  render("outside");
  EXPECT_TRUE(near(centre(), {255, 255, 255}, 0));
}

TEST_F(RenderTest, LensFlareBehindTheCameraDrawsNothing) {
  auto& light = scene.root().createChild<LightSource>("light");
  auto& flare = light.createChild<LensFlare>("flare");
  flare.dynamic = false;
  light.setPosition({0, 0, 20});  // behind an eye at z = 10 looking towards -Z
  look({0, 0, 10}, {0, 0, 0});
  render("behind");
  EXPECT_FALSE(flare.inView());
  for (int x = 0; x < kWidthPx; x += 8) {
    for (int y = 0; y < kHeightPx; y += 8)
      ASSERT_TRUE(near(at(x, y), {0, 0, 0}, 0)) << x << "," << y;
  }
}

TEST_F(RenderTest, ABodyWhoseCentreIsOutOfViewStillShowsWhatReachesIn) {
  // Scaled by 2, each reaches 2 units from its centre; the view's edges lie about 4.2 units
  // from its middle at this distance, so only a strip of each shows, against either side.
  auto& ball = scene.root().createChild<Sphere>("ball");
  ball.setRadius(1);
  ball.setScale({2, 2, 2});
  ball.setPosition({5.5f, 0, 0});
  ball.material().front.emission = {1, 1, 1, 1};
  auto& ring = scene.root().createChild<Disk>("ring");
  ring.setOuterRadius(1);
  ring.setScale({2, 2, 2});
  ring.setPosition({-5.5f, 0, 0});
  ring.material().front.emission = {1, 1, 1, 1};
  look({0, 0, 10}, {0, 0, 0});
  ASSERT_GT(columnFor(5.5 - 1, 10), kWidthPx) << "the unscaled ball would lie wholly outside";
  ASSERT_LT(columnFor(-5.5 + 1, 10), 0) << "the unscaled ring would lie wholly outside";
  render("edges");
  EXPECT_TRUE(near(at(kWidthPx - 2, kHeightPx / 2), {255, 255, 255}, 2)) << "the ball's strip";
  EXPECT_TRUE(near(at(1, kHeightPx / 2), {255, 255, 255}, 2)) << "the ring's strip";
  EXPECT_TRUE(near(centre(), {0, 0, 0}, 0));
}

// A star's glow is light about its disc, whatever map the disc carries: a black map leaves
// the glow beside the limb as bright as ever.
TEST_F(RenderTest, AGlowTakesNothingOfItsBodysMap) {
  auto& star = scene.root().createChild<Sphere>("star");
  star.setRadius(1);
  star.material().texture.image = solidImage(8, 8, [](int, int) { return Rgba{0, 0, 0, 255}; });
  star.star.glowColor = {1, 1, 1, 1};
  star.star.glowRadii = 2;
  star.star.glowMinPx = 4;
  star.star.glowMaxPx = 40;
  look({0, 0, 10}, {0, 0, 0});
  render("black map");
  EXPECT_TRUE(near(centre(), {0, 0, 0}, 2)) << "the disc shows its black map";
  const int besideLimb = columnFor(1, 10) + 2;
  EXPECT_GT(at(besideLimb, kHeightPx / 2)[0], 60) << "the glow two pixels beyond the limb";
}

TEST_F(RenderTest, SpheresStayRoundWhateverTheirSizeOnScreen) {
  auto& ball = scene.root().createChild<Sphere>("ball");
  ball.setRadius(1);
  ball.setSlices(64);
  ball.setStacks(64);
  ball.material().front.emission = {1, 1, 1, 1};
  // The lit pixels are those whose centres lie inside the disc's outline, counted with the
  // disc at four places a quarter of a pixel apart so that the grid's luck evens out. Drawn
  // with a sixteen-sided outline a sphere lights 2.5 % fewer; seen over a pole, where its
  // outline is the ring of its slices, the facets show most. Its 64 facets fall 0.4 % short
  // at most.
  struct Case {
    double distance;  // 5.5 shows it 69 pixels in radius, 45 shows 8, 31.5 to 9.9 show 12 to 38
    bool overPole;
    double tolerance;  // of the area
  };
  const Case cases[] = {
      {5.5, false, 0.012}, {45, false, 0.06},  {31.5, true, 0.008},  {18.9, true, 0.008},
      {12.6, true, 0.008}, {9.9, true, 0.008}, {18.9, false, 0.008},
  };
  for (const Case c : cases) {
    // Seen from +Z: the poles on ±Y, or turned so that the north pole faces the eye.
    ball.setDirection(c.overPole ? Vec3f{0, -1, 0} : Vec3f{0, 0, 1});
    ball.setUp(c.overPole ? Vec3f{0, 0, 1} : Vec3f{0, 1, 0});
    look({0, 0, float(c.distance)}, {0, 0, 0});
    const Frustum f = camera.frustum(kWidthPx, kHeightPx);
    const double radiusPx = apparentRadiusPx({0, 0, -c.distance}, 1, f, kWidthPx);
    const double unitsPerPx = c.distance * f.right / f.nearDistance / (kWidthPx / 2.0);
    const std::string view = std::to_string(int(radiusPx)) + "px" + (c.overPole ? "-pole" : "");
    int lit = 0, inside = 0;
    for (const double shiftPx : {0.0, 0.25, 0.5, 0.75}) {
      ball.setPosition({float(shiftPx * unitsPerPx), float(shiftPx * unitsPerPx / 2), 0});
      render(view + "-" + std::to_string(int(shiftPx * 100)));
      const double cx = kWidthPx / 2.0 + shiftPx, cy = kHeightPx / 2.0 - shiftPx / 2;
      for (int y = 0; y < kHeightPx; ++y) {
        for (int x = 0; x < kWidthPx; ++x) {
          lit += at(x, y)[0] > 127;
          inside += std::hypot(x + 0.5 - cx, y + 0.5 - cy) < radiusPx;
        }
      }
    }
    EXPECT_NEAR(double(lit) / inside, 1.0, c.tolerance)
        << "radius " << radiusPx << " px" << (c.overPole ? ", over a pole" : "");
  }
}

}  // namespace
}  // namespace orbelia::engine
