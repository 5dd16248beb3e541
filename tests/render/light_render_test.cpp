// Light and shadow on the declared solar system, rendered headlessly: Saturn's and Uranus'
// shadows on their rings and the rings' bands on Saturn, wherever the planet has moved; the
// limb glow of the Earth, Venus and Mars; the Sun's darkened limb and its glow; and rings seen
// edge-on drawn as continuous lines. Each check compares a frame with the effect and one
// without it, so the maps' own pixels cancel out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/LightGeometry.h"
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

using engine::luminance;

// A frame kept for comparing with another.
struct Frame {
  int widthPx = 0;
  std::vector<std::uint8_t> rgba;
  Rgba at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(widthPx) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

struct Pixel {
  int x = 0;
  int y = 0;
};

class LightRenderTest : public SolarSystemRender {
 protected:
  explicit LightRenderTest(int widthPx = 320, int heightPx = 240)
      : SolarSystemRender(widthPx, heightPx), widthPx_(widthPx), heightPx_(heightPx) {}

  int widthPx_;
  int heightPx_;

  // Looks at a body's centre from a point in world coordinates.
  void lookFrom(engine::Sphere& body, const Vec3d& eye) {
    aimAt(body);
    s.GLCamera1->setPosition(Vec3f(eye));
  }

  // Renders and keeps the frame as an artefact named after the label (words joined by dashes).
  Frame render(std::string label) {
    std::replace_if(
        label.begin(), label.end(), [](char c) { return c == ' ' || c == ','; }, '-');
    engine::renderAndSave(viewer, target, label);
    return {widthPx_, target.pixels()};
  }

  Vec3d eye() const { return s.GLCamera1->absolutePositionD(); }

  // Where a world point lands on screen; fails the test when it lies outside the view.
  Pixel where(const Vec3d& world) const { return towards(world - eye()); }
  Pixel towards(const Vec3d& direction) const {
    double x = 0, y = 0;
    EXPECT_TRUE(engine::projectDirection(*s.GLCamera1, widthPx_, heightPx_, direction, x, y));
    const Pixel p{int(std::floor(x)), int(std::floor(y))};
    EXPECT_TRUE(p.x >= 2 && p.y >= 2 && p.x < widthPx_ - 2 && p.y < heightPx_ - 2)
        << "(" << p.x << ", " << p.y << ") off the view";
    return {std::clamp(p.x, 2, widthPx_ - 3), std::clamp(p.y, 2, heightPx_ - 3)};
  }
  // The direction from the eye at angleRad from a body's centre, leaning towards `lean`.
  Vec3d offCentre(const Vec3d& centre, const Vec3d& lean, double angleRad) const {
    const Vec3d view = engine::normalized(centre - eye());
    const Vec3d across = engine::normalized(lean - view * engine::dot(lean, view));
    return view * std::cos(angleRad) + across * std::sin(angleRad);
  }
};

// The planet's world frame for its rings: centre, ring normal, the in-plane direction pointing
// away from the Sun, and the in-plane direction at right angles to both.
struct RingFrame {
  Vec3d centre, normal, away, side;
};

RingFrame ringFrame(const engine::Sphere& planet) {
  RingFrame f;
  f.centre = planet.absolutePositionD();
  f.normal = Vec3d(planet.absoluteUp());
  const Vec3d fromSun = engine::normalized(f.centre);  // the Sun is at the origin
  f.away = engine::normalized(fromSun - f.normal * engine::dot(fromSun, f.normal));
  f.side = engine::cross(f.normal, f.away);
  return f;
}

// A planet where the tour may meet it: as declared, and moved on along its orbit and turned on
// its axis (each case moves it on from where the last left it).
struct PlanetState {
  const char* label;
  float orbitTurnDeg;
  float spinDeg;
};
const PlanetState kPlanetStates[] = {{"at start", 0, 0}, {"a third of an orbit on", 120, 77}};

void moveTo(SolarSystem& s, engine::Sphere& planet, const PlanetState& state) {
  planet.revolveAround(s.GLDummyCube1, 0, state.orbitTurnDeg);
  planet.spinAboutUp(state.spinDeg);
}

TEST_F(LightRenderTest, PlanetsShadowDarkensItsRingsBehindItAndNotInFront) {
  struct Case {
    const char* label;
    engine::Sphere* SolarSystem::*planet;
    engine::Disk* SolarSystem::*rings;
    double sampleRadius;  // where the ring is bright
    double eyeSide, eyeUp;
  };
  // Saturn's shadow reaches some 23 degrees either side of the line away from the Sun at the
  // B ring's radius; Uranus, lit from 3 degrees over its rings, throws a long strip.
  const Case cases[] = {
      {"Saturn", &SolarSystem::GLSaturn, &SolarSystem::GLSaturnianRings, 1.65, 6, 3},
      {"Uranus", &SolarSystem::GLUran, &SolarSystem::GLUranianRings, 0.8, 2.5, 2},
  };
  struct Sample {
    double angleDeg;  // from the direction away from the Sun, towards the eye
    bool shaded;
  };
  const Sample samples[] = {{0, true}, {12, true}, {40, false}, {180, false}};
  for (const Case& c : cases) {
    engine::Sphere& planet = *(s.*c.planet);
    engine::Disk& rings = *(s.*c.rings);
    for (const PlanetState& state : kPlanetStates) {
      moveTo(s, planet, state);
      const RingFrame f = ringFrame(planet);
      lookFrom(planet, f.centre + f.side * c.eyeSide + f.normal * c.eyeUp);
      const std::string label = std::string(c.label) + " " + state.label;
      rings.setVisible(false);
      const Frame bare = render(label + " without rings");
      rings.setVisible(true);
      rings.shadowsWithParent = false;
      const Frame plain = render(label + " without shadows");
      rings.shadowsWithParent = true;
      const Frame shaded = render(label + " with shadows");
      for (const Sample& sample : samples) {
        const double a = engine::degToRad(sample.angleDeg);
        const Pixel p =
            where(f.centre + (f.away * std::cos(a) + f.side * std::sin(a)) * c.sampleRadius);
        // The rings' light over the 5 × 5 pixels about the point, ringlets and gaps alike:
        // what they add to the frame without them.
        double lit = 0, dark = 0;
        for (int dy = -2; dy <= 2; ++dy) {
          for (int dx = -2; dx <= 2; ++dx) {
            const double sky = luminance(bare.at(p.x + dx, p.y + dy));
            lit += luminance(plain.at(p.x + dx, p.y + dy)) - sky;
            dark += luminance(shaded.at(p.x + dx, p.y + dy)) - sky;
          }
        }
        const std::string place = label + ", " + std::to_string(int(sample.angleDeg)) +
                                  " degrees from the line away from the Sun";
        ASSERT_GT(lit, 25 * 10) << place << ": the ring shows there";
        if (sample.shaded) {
          EXPECT_LT(dark, lit * 40 / 100) << place << ": in the planet's shadow";
        } else {
          EXPECT_NEAR(dark, lit, 25 * 3) << place << ": in sunlight";
        }
      }
    }
  }
}

// The crossing radius of the ray from a point towards the Sun with the ring plane.
double crossingRadius(const RingFrame& f, const Vec3d& point) {
  const Vec3d toSun = engine::normalized(-point);
  Vec3d crossing;
  if (!engine::crossingTowardsLight(point, toSun, f.centre, f.normal, crossing)) return 0;
  return engine::length(crossing - f.centre);
}

TEST_F(LightRenderTest, RingsCastTheirBandsOnSaturnWhereTheSunsRaysCrossThem) {
  engine::Sphere& saturn = *s.GLSaturn;
  const double radius = saturn.radius();
  struct Band {
    const char* label;
    double ringRadius;  // where the Sun's ray from the point crosses the ring plane
  };
  // The ring image: C ring 1.16-1.40 faint, B ring 1.44-1.82 dense, the Cassini division
  // 1.84-1.90 nearly empty, A ring 1.93-2.11 half dense.
  const Band inside{"between the planet and the rings", 1.06};
  const Band bRing{"the B ring", 1.62};
  const Band division{"the Cassini division", 1.87};
  const Band aRing{"the A ring", 2.0};
  for (const PlanetState& state : kPlanetStates) {
    moveTo(s, saturn, state);
    const RingFrame f = ringFrame(saturn);
    // On the Sun's side, a little below the ring plane: the southern hemisphere, where the
    // rings' shadow falls, faces the eye with the rings passing behind the planet.
    lookFrom(saturn, f.centre - f.away * 3.13 - f.normal * 0.66 + f.side * 0.5);
    const Frame plain = [&] {
      s.GLSaturnianRings->shadowsWithParent = false;
      return render(std::string(state.label) + " without shadows");
    }();
    s.GLSaturnianRings->setVisible(false);
    const Frame bare = render(std::string(state.label) + " without rings");
    s.GLSaturnianRings->setVisible(true);
    s.GLSaturnianRings->shadowsWithParent = true;
    const Frame shaded = render(std::string(state.label) + " with shadows");

    // Down the meridian that faces the eye, from the equator southwards.
    const Vec3d towardsEye = eye() - f.centre;
    const Vec3d meridian =
        engine::normalized(towardsEye - f.normal * engine::dot(towardsEye, f.normal));
    auto surface = [&](double southRad) {
      return f.centre + (meridian * std::cos(southRad) - f.normal * std::sin(southRad)) * radius;
    };
    auto ratioAt = [&](const Band& band) {
      double lo = 0, hi = 1.1;  // radians south of the equator, short of the terminator
      for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (crossingRadius(f, surface(mid)) < band.ringRadius ? lo : hi) = mid;
      }
      const Vec3d point = surface(lo);
      const std::string place = std::string(state.label) + ", " + band.label;
      EXPECT_NEAR(crossingRadius(f, point), band.ringRadius, 1e-3) << place;
      EXPECT_GT(engine::dot(point - f.centre, -engine::normalized(point)), 0.1)
          << place << ": the point is in sunlight";
      const Pixel p = where(point);
      // The point shows the planet itself, not the rings in front of it.
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(plain.at(p.x, p.y)[i], bare.at(p.x, p.y)[i], 2) << place;
      }
      const double before = luminance(plain.at(p.x, p.y));
      EXPECT_GT(before, 60) << place << ": a lit part of the planet";
      return luminance(shaded.at(p.x, p.y)) / before;
    };
    const double b = ratioAt(bRing), a = ratioAt(aRing), gap = ratioAt(division);
    EXPECT_LT(b, 0.6) << state.label << ": the B ring's dark band";
    EXPECT_LT(a, 0.85) << state.label << ": the A ring's band";
    EXPECT_GT(a, b + 0.05) << state.label << ": the A ring is less dense than the B ring";
    EXPECT_GT(gap, b + 0.15) << state.label << ": the division is a light band between";
    EXPECT_NEAR(ratioAt(inside), 1, 0.03) << state.label << ": no ring between";
  }
}

// Atmospheres are seen at 640 × 480 from three radii away, so that their shells are a few
// pixels wide.
class AtmosphereTest : public LightRenderTest {
 protected:
  AtmosphereTest() : LightRenderTest(640, 480) {}
};

TEST_F(AtmosphereTest, LimbGlowLiesOutsideTheDiscAndIsBrighterOnTheSunlitLimb) {
  struct Case {
    const char* label;
    engine::Sphere* SolarSystem::*body;
    // The glow's tint: which channel gains most and which least.
    int strongest, weakest;
  };
  const Case cases[] = {
      {"the Earth, blue", &SolarSystem::GLEarth, 2, 0},
      {"Venus, pale yellow", &SolarSystem::GLVenus, 0, 2},
      {"Mars, faint salmon", &SolarSystem::GLMars, 0, 2},
  };
  for (const Case& c : cases) {
    engine::Sphere& body = *(s.*c.body);
    const engine::Atmosphere air = body.atmosphere;
    ASSERT_TRUE(air.present()) << c.label;
    const Vec3d centre = body.absolutePositionD();
    const Vec3d toSun = engine::normalized(-centre);
    // Half phase: the Sun off to one side, three radii away.
    const Vec3d side = engine::normalized(engine::cross(toSun, {0, 1, 0}));
    const double distance = 3 * body.radius();
    lookFrom(body, centre + side * distance);
    body.atmosphere = {};
    const Frame plain = render(std::string(c.label) + " without air");
    body.atmosphere = air;
    const Frame glowing = render(std::string(c.label) + " with air");

    const double limb = std::asin(body.radius() / distance);
    const double top = std::asin(body.radius() * (1 + air.heightRadii) / distance);
    auto gain = [&](const Pixel& p, int channel) {
      return int(glowing.at(p.x, p.y)[channel]) - int(plain.at(p.x, p.y)[channel]);
    };
    // The strongest gain of any channel just outside the limb, towards the Sun or away.
    auto strongestOutside = [&](const Vec3d& lean, Rgba* tint) {
      int best = -255;
      for (double f = 0.2; f <= 1.0; f += 0.1) {
        const Pixel p = towards(offCentre(centre, lean, limb + (top - limb) * f));
        for (int i = 0; i < 3; ++i) {
          if (gain(p, i) > best) {
            best = gain(p, i);
            if (tint) *tint = glowing.at(p.x, p.y);
          }
        }
      }
      return best;
    };
    Rgba atLimb{};
    const int sunlit = strongestOutside(toSun, &atLimb);
    const int night = strongestOutside(-toSun, nullptr);
    EXPECT_GE(sunlit, 20) << c.label << ": a glow just outside the sunlit limb";
    EXPECT_LE(night * 3, sunlit) << c.label << ": the night limb glows far less";
    const Pixel sunlitGlow = towards(offCentre(centre, toSun, limb + (top - limb) * 0.3));
    EXPECT_GT(gain(sunlitGlow, c.strongest), gain(sunlitGlow, c.weakest))
        << c.label << ": its tint";
    for (const double angle : {limb * 0.5, top + (top - limb) * 3}) {
      const Pixel p = towards(offCentre(centre, toSun, angle));
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gain(p, i), 0) << c.label << ": nothing added at " << angle / limb
                                 << " limb radii, channel " << i;
      }
    }
  }
}

TEST_F(AtmosphereTest, AtmosphereNeverDarkensTheStarsBehindIt) {
  LoadStarCatalogue(s.GLSkyDome1);
  LoadConstellationFigures(s.Constellations);
  engine::Sphere& earth = *s.GLEarth;
  const Vec3d centre = earth.absolutePositionD();
  const Vec3d side = engine::normalized(engine::cross(engine::normalized(-centre), {0, 1, 0}));
  lookFrom(earth, centre + side * 0.3 + Vec3d{0, 0.05, 0});
  const engine::Atmosphere air = earth.atmosphere;
  earth.atmosphere = {};
  const Frame plain = render("without air");
  earth.atmosphere = air;
  const Frame glowing = render("with air");
  int darker = 0, brighter = 0;
  for (int y = 0; y < heightPx_; ++y) {
    for (int x = 0; x < widthPx_; ++x) {
      const Rgba a = plain.at(x, y), b = glowing.at(x, y);
      for (int i = 0; i < 3; ++i) {
        darker += b[i] < a[i];
        brighter += b[i] > a[i];
      }
    }
  }
  EXPECT_EQ(darker, 0) << "the glow only adds light; it hides nothing behind it";
  EXPECT_GT(brighter, 100) << "and there is a glow";
}

using SunTest = LightRenderTest;

// From the tour's distance, 40 units.
TEST_F(SunTest, CentreKeepsTheMapsFullBrightnessAndTheLimbIsDarker) {
  engine::Sphere& sun = *s.GLSun;
  const double distance = 40;
  lookFrom(sun, {0, 8, -std::sqrt(distance * distance - 64)});
  sun.star.limbDarkening = false;
  const Frame plain = render("without limb darkening");
  sun.star.limbDarkening = true;
  const Frame darkened = render("with limb darkening");
  const double limb = std::asin(sun.radius() / distance);
  auto sum = [](const Rgba& p) { return double(p[0] + p[1] + p[2]); };
  const Pixel middle = towards(offCentre({0, 0, 0}, {1, 0, 0}, 0));
  EXPECT_GT(darkened.at(middle.x, middle.y)[0], 180) << "the map at full brightness";
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(darkened.at(middle.x, middle.y)[i], plain.at(middle.x, middle.y)[i], 3)
        << "channel " << i << " at the centre";
  }
  for (const Vec3d& lean : {Vec3d{1, 0, 0}, Vec3d{-0.3, 1, 0.2}}) {
    double previous = 1.01;
    for (const double f : {0.3, 0.6, 0.9}) {
      // Where the eye's ray meets the surface at that angle from the centre: mu, and so the
      // brightness (2 + 3 mu) / 5.
      const double sine = distance * std::sin(limb * f) / sun.radius();
      const double expected = engine::limbDarkening(std::sqrt(1 - sine * sine));
      const Pixel p = towards(offCentre({0, 0, 0}, lean, limb * f));
      const double ratio = sum(darkened.at(p.x, p.y)) / sum(plain.at(p.x, p.y));
      EXPECT_NEAR(ratio, expected, 0.06) << f << " of the way to the limb";
      EXPECT_LT(ratio, previous) << f << " of the way: darker towards the limb";
      previous = ratio;
    }
  }
}

TEST_F(SunTest, GlowFadesOutwardsFromTheLimbAndMakesADistantSunABrightPoint) {
  engine::Sphere& sun = *s.GLSun;
  const engine::StarLook look = sun.star;
  ASSERT_TRUE(look.glows());
  auto withAndWithout = [&](const std::string& label) {
    sun.star.glowColor.a = 0;
    Frame plain = render(label + " without glow");
    sun.star = look;
    Frame glowing = render(label + " with glow");
    return std::pair{std::move(plain), std::move(glowing)};
  };
  const double distance = 80;  // so that the whole glow is in view
  lookFrom(sun, {-distance, 0, 0.5});
  const auto [plain, glowing] = withAndWithout("near");
  const double limb = std::asin(sun.radius() / distance);
  int previous = 256;
  for (const double f : {1.08, 1.4, 1.9}) {
    const Pixel p = towards(offCentre({0, 0, 0}, {0, 0.4, 1}, limb * f));
    const int red = glowing.at(p.x, p.y)[0] - plain.at(p.x, p.y)[0];
    const int blue = glowing.at(p.x, p.y)[2] - plain.at(p.x, p.y)[2];
    EXPECT_LT(red, previous) << f << " disc radii: fading outwards";
    EXPECT_GT(red, blue) << f << " disc radii: warm";
    if (f < 1.1) {
      EXPECT_GE(red, 40) << "bright at the limb";
    }
    previous = red;
  }
  const Pixel beyond = towards(offCentre({0, 0, 0}, {0, 0.4, 1}, limb * (look.glowRadii + 0.2)));
  EXPECT_EQ(glowing.at(beyond.x, beyond.y), plain.at(beyond.x, beyond.y)) << "beyond the glow";

  // From beyond Saturn the disc is far smaller than a pixel; the glow keeps it in sight.
  lookFrom(sun, {0, 3000, -25000});
  const auto [farPlain, farGlowing] = withAndWithout("far");
  const Pixel centre = towards(offCentre({0, 0, 0}, {1, 0, 0}, 0));
  struct Ring {
    int dx, leastRedGain, mostRedGain;
  };
  for (const Ring& ring : {Ring{0, 60, 255}, Ring{4, 10, 255}, Ring{20, 0, 0}}) {
    const Rgba a = farPlain.at(centre.x + ring.dx, centre.y);
    const Rgba b = farGlowing.at(centre.x + ring.dx, centre.y);
    EXPECT_GE(b[0] - a[0], ring.leastRedGain) << ring.dx << " pixels from the Sun's place";
    EXPECT_LE(b[0] - a[0], ring.mostRedGain) << ring.dx << " pixels from the Sun's place";
  }
}

TEST_F(LightRenderTest, RingsSeenEdgeOnStayContinuousLines) {
  struct Case {
    const char* label;
    engine::Sphere* SolarSystem::*planet;
    double distance;
    double elevationDeg;  // of the eye over the ring plane
    double innerExtent;   // from the planet's limb (as a multiple of its radius) ...
    double outerExtent;   // ... to here, in units, some ring shows in every column
  };
  const Case cases[] = {
      {"Neptune, exactly edge-on", &SolarSystem::GLNeptun, 3, 0, 1.15, 1.03},
      {"Neptune, 2 degrees over its rings", &SolarSystem::GLNeptun, 3, 2, 1.15, 1.03},
      {"Uranus, exactly edge-on", &SolarSystem::GLUran, 4, 0, 1.2, 0.83},
      {"Uranus, 1 degree over its rings", &SolarSystem::GLUran, 4, 1, 1.2, 0.83},
  };
  for (const Case& c : cases) {
    engine::Sphere& planet = *(s.*c.planet);
    const RingFrame f = ringFrame(planet);
    const double e = engine::degToRad(c.elevationDeg);
    // From the Sun's side, so that the rings are lit.
    lookFrom(planet, f.centre + (-f.away * std::cos(e) + f.normal * std::sin(e)) * c.distance);
    std::vector<engine::Disk*> rings;
    for (const auto& child : planet.children()) {
      if (auto* disk = dynamic_cast<engine::Disk*>(child.get())) rings.push_back(disk);
    }
    ASSERT_FALSE(rings.empty()) << c.label;
    for (engine::Disk* ring : rings) ring->setVisible(false);
    const Frame bare = render(std::string(c.label) + " without rings");
    for (engine::Disk* ring : rings) ring->setVisible(true);
    const Frame ringed = render(std::string(c.label) + " with rings");

    const double tilt = std::sin(e) * c.outerExtent;  // half the height of the ring's ellipse
    int gaps = 0, columns = 0;
    for (const double sign : {-1.0, 1.0}) {
      const Pixel from = where(f.centre + f.side * (sign * planet.radius() * c.innerExtent));
      const Pixel to = where(f.centre + f.side * (sign * c.outerExtent));
      const Pixel up = where(f.centre + f.normal * (tilt + 0.02));
      const int halfHeight = std::abs(up.y - from.y) + 2;
      for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x) {
        double best = 0;
        for (int y = from.y - halfHeight; y <= from.y + halfHeight; ++y) {
          best = std::max(best, luminance(ringed.at(x, y)) - luminance(bare.at(x, y)));
        }
        ++columns;
        gaps += best < 12;
      }
    }
    EXPECT_GT(columns, 20) << c.label;
    EXPECT_EQ(gaps, 0) << c.label << ": " << gaps << " of " << columns
                       << " columns along the ring show no ring";
  }
}

}  // namespace
}  // namespace orbelia::scene
