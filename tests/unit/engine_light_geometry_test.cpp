// The figures behind shadows, glows and thin rings: where a sphere's shadow falls, where a
// ring's shadow lands, what fixed-function lighting gives a face, and how a thin band is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "engine/LightGeometry.h"
#include "engine/SphereGrid.h"

namespace orbelia::engine {
namespace {

const Vec3d kOrigin{0, 0, 0};

TEST(LightPastSphere, DarkInTheShadowLitBesideItAndSoftOnlyAtItsEdge) {
  const Vec3d light{0, 0, 1};  // the light far along +z; the shadow runs down −z
  struct Case {
    const char* label;
    Vec3d point;
    double expected;
  };
  const Case cases[] = {
      {"on the sphere's lit side", {0, 0, 2}, 1},
      {"beside the centre, off the sphere", {3, 0, 0}, 1},
      {"on the axis behind the sphere", {0, 0, -3}, 0},
      {"behind, just inside the shadow's edge", {0.95, 0, -3}, 0},
      {"behind, just outside it", {1.05, 0, -3}, 1},
      {"behind, on the edge itself", {0, 1, -5}, 0.5},
      {"far behind, off the axis", {1.5, 0, -50}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(lightPastSphere(c.point, light, kOrigin, 1, 0.05), c.expected, 1e-9) << c.label;
  }
}

TEST(ShadowHalfAngle, BoundsTheShadowOnAPlaneThroughTheCentre) {
  // The plane z = 0, the light above it at elevation e towards +x: the shadow lies about −x.
  const double radius = 0.94;
  for (const double elevationDeg : {5.0, 26.73, 60.0}) {
    const double s = std::sin(degToRad(elevationDeg));
    const Vec3d light{std::cos(degToRad(elevationDeg)), 0, s};
    for (const double r : {1.16, 1.6, 2.1}) {
      const double half = shadowHalfAngle(r, radius, s);
      auto lightAt = [&](double angle) {
        return lightPastSphere({-r * std::cos(angle), r * std::sin(angle), 0}, light, kOrigin,
                               radius, 0);
      };
      if (r * s >= radius) {
        EXPECT_LT(half, 0) << elevationDeg << " deg, r " << r << ": beyond the shadow's tip";
        EXPECT_EQ(lightAt(0), 1) << elevationDeg << " deg, r " << r;
        continue;
      }
      ASSERT_GT(half, 0) << elevationDeg << " deg, r " << r;
      EXPECT_EQ(lightAt(half * 0.98), 0) << elevationDeg << " deg, r " << r << ": inside";
      EXPECT_EQ(lightAt(-half * 0.98), 0) << elevationDeg << " deg, r " << r << ": other side";
      EXPECT_EQ(lightAt(half * 1.02), 1) << elevationDeg << " deg, r " << r << ": outside";
    }
  }
  EXPECT_LT(shadowHalfAngle(1.5, 1, 1.0), 0) << "light overhead: no shadow off the sphere";
  EXPECT_DOUBLE_EQ(shadowHalfAngle(0.5, 1, 0.3), std::numbers::pi / 2) << "within the sphere";
}

TEST(DiskShadowPlanes, GiveTheDisksTextureCoordinatesWhereTheRayMeetsIt) {
  // A disk tilted and scaled in the body's frame, off its origin, lit from several sides: the
  // planes' coordinates must be those of the crossing point for every point below the disk.
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(-1, 1);
  const DiskFrame disks[] = {
      {{0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 2.135},  // Saturn's rings as the scene lays them
      {{0.3, -0.2, 0.1}, {0, 0.8, 0.6}, {0, -0.6 * 1.5, 0.8 * 1.5}, 1.2},
  };
  for (const DiskFrame& disk : disks) {
    const Vec3d normal = normalized(cross(disk.xAxis, disk.yAxis));
    for (int trial = 0; trial < 50; ++trial) {
      Vec3d light = normalized(Vec3d{unit(random), unit(random), unit(random)});
      if (std::abs(dot(light, normal)) < 0.1) continue;
      const Vec3d point = disk.origin + Vec3d{unit(random), unit(random), unit(random)} * 2.0 -
                          normal * (3.0 * (dot(light, normal) > 0 ? 1 : -1));
      Vec3d crossing;
      ASSERT_TRUE(crossingTowardsLight(point, light, disk.origin, normal, crossing));
      const Vec3d local = crossing - disk.origin;
      const double x = dot(local, disk.xAxis) / dot(disk.xAxis, disk.xAxis);
      const double y = dot(local, disk.yAxis) / dot(disk.yAxis, disk.yAxis);
      const TexGenPlanes planes = diskShadowPlanes(disk, light);
      const double s =
          planes.s[0] * point.x + planes.s[1] * point.y + planes.s[2] * point.z + planes.s[3];
      const double t =
          planes.t[0] * point.x + planes.t[1] * point.y + planes.t[2] * point.z + planes.t[3];
      EXPECT_NEAR(s, 0.5 + x / (2 * disk.outerRadius), 1e-9) << "trial " << trial;
      EXPECT_NEAR(t, 0.5 + y / (2 * disk.outerRadius), 1e-9) << "trial " << trial;
    }
  }
  Vec3d crossing;
  EXPECT_FALSE(crossingTowardsLight({0, 0, 1}, {0, 0, 1}, kOrigin, {0, 0, 1}, crossing))
      << "the plane lies behind the point, away from the light";
  EXPECT_FALSE(crossingTowardsLight({0, 0, 1}, {1, 0, 0}, kOrigin, {0, 0, 1}, crossing))
      << "the ray runs along the plane";
}

TEST(LitColor, MatchesTheFixedFunctionModel) {
  const FaceProperties plain;  // ambient 0.2, diffuse 0.8
  const Color global{0.2f, 0.2f, 0.2f, 1};
  const LightColors sun{{1, 1, 210 / 255.0f, 1}, {1, 1, 1, 1}, {1, 1, 210 / 255.0f, 1}};
  FaceProperties glowing;
  glowing.ambient = glowing.diffuse = glowing.emission = glowing.specular = {1, 1, 1, 0.5f};
  struct Case {
    const char* label;
    FaceProperties face;
    double cosIncidence;
    Color expected;
  };
  const Case cases[] = {
      // The night side the render tests see: 0.2 × (0.2 + light ambient).
      {"night side", plain, -0.5, {0.24f, 0.24f, 0.2f * (0.2f + 210 / 255.0f), 1}},
      {"half lit", plain, 0.5, {0.64f, 0.64f, 0.2f * (0.2f + 210 / 255.0f) + 0.4f, 1}},
      {"fully lit, clamped", plain, 1, {1, 1, 1, 1}},
      {"emission saturates, alpha from the diffuse", glowing, -1, {1, 1, 1, 0.5f}},
  };
  for (const Case& c : cases) {
    const Color got = litColor(c.face, global, sun, c.cosIncidence, 1);
    EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.label;
    EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.label;
    EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.label;
    EXPECT_NEAR(got.a, c.expected.a, 1e-6) << c.label;
  }
  const Color share = directLightShare(plain, global, sun, 1);
  EXPECT_NEAR(share.r, 0.8 / 1.04, 1e-6) << "a shadow takes the diffuse part away";
  EXPECT_EQ(directLightShare(plain, global, sun, -0.2).r, 0) << "nothing direct on the night side";
}

TEST(SlantOpacity, ALayerCrossedAtASlantCoversMore) {
  EXPECT_DOUBLE_EQ(slantOpacity(0.5, 1), 0.5) << "face-on";
  EXPECT_NEAR(slantOpacity(0.5, 0.5), 0.75, 1e-12) << "twice the path";
  EXPECT_NEAR(slantOpacity(0.5, 0), 1 - std::pow(0.5, 8), 1e-12) << "path capped at eight";
  EXPECT_DOUBLE_EQ(slantOpacity(0, 0.1), 0) << "a gap stays a gap";
}

TEST(SphereInFrustum, KeepsWhatTouchesTheViewAndDropsTheRest) {
  const Frustum f{-0.1, 0.1, -0.075, 0.075, 0.1};  // 90 degrees across
  struct Case {
    const char* label;
    Vec3d centre;
    double radius;
    bool expected;
  };
  const Case cases[] = {
      {"ahead", {0, 0, -10}, 1, true},
      {"behind the eye", {0, 0, 10}, 1, false},
      {"far off to the right", {30, 0, -10}, 1, false},
      {"just reaching in from the right", {10.9, 0, -10}, 1, true},
      {"above, out of view", {0, 20, -10}, 2, false},
      {"around the eye", {0, 0, 0.5}, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sphereInFrustum(c.centre, c.radius, f), c.expected) << c.label;
}

TEST(ThinBandWeights, PolygonsGiveWayToALineBelowTwoPixels) {
  struct Case {
    double widthPx, polygon, line;
  };
  const Case cases[] = {
      {0, 0, kEdgeOnLineWeight},  // edge-on: a faint line still
      {0.8, 0, 0.8},              // the line carries the band's coverage
      {1.5, 0.5, 0.5},            // handing over
      {2, 1, 0},                  // polygons alone
      {30, 1, 0},
  };
  for (const Case& c : cases) {
    const BandWeights w = thinBandWeights(c.widthPx);
    EXPECT_DOUBLE_EQ(w.polygon, c.polygon) << c.widthPx << " px";
    EXPECT_DOUBLE_EQ(w.line, c.line) << c.widthPx << " px";
  }
}

TEST(LimbDarkening, FullAtTheCentreAndTwoFifthsAtTheLimb) {
  EXPECT_DOUBLE_EQ(limbDarkening(1), 1);
  EXPECT_DOUBLE_EQ(limbDarkening(0), kLimbBrightness);
  EXPECT_DOUBLE_EQ(limbDarkening(0.5), 0.7);
}

TEST(RingShadowMesh, CoversTheShadowOnTheRingWithItsEdgeOnTheMesh) {
  struct Case {
    const char* label;
    double sinElevation;
  };
  // Saturn as the scene has it, the Sun low over a ring, and in its plane.
  const Case cases[] = {{"26.73 degrees", std::sin(degToRad(26.73))},
                        {"3 degrees", std::sin(degToRad(3.0))},
                        {"in the plane", 0}};
  const double inner = 1.1574, outer = 2.135, radius = 0.941, edge = 0.02 * radius;
  for (const Case& c : cases) {
    const RingShadowMesh mesh = ringShadowMesh(inner, outer, radius, c.sinElevation, edge);
    ASSERT_GT(mesh.rows, 1) << c.label;
    const double tip = c.sinElevation > 0 ? (radius + edge) / c.sinElevation : 1e9;
    int shadedRows = 0;
    for (int row = 0; row < mesh.rows; ++row) {
      const double r = std::hypot(mesh.at(row, 0).x, mesh.at(row, 0).y);
      EXPECT_GE(r, inner - 1e-9) << c.label << " row " << row;
      EXPECT_LE(r, std::min(outer, tip) + 1e-9) << c.label << " row " << row;
      // The patch fades out at its sides, so its edges never show as lines on the ring.
      EXPECT_GT(mesh.at(row, 0).light, 0.999) << c.label << " row " << row;
      EXPECT_GT(mesh.at(row, mesh.columns - 1).light, 0.999) << c.label << " row " << row;
      double darkest = 1;
      for (int column = 0; column < mesh.columns; ++column) {
        const RingVertex& v = mesh.at(row, column);
        EXPECT_NEAR(std::hypot(v.x, v.y), r, 1e-9) << c.label << ": a row keeps its radius";
        EXPECT_LE(v.x, 1e-9) << c.label << ": on the side away from the light";
        darkest = std::min(darkest, v.light);
      }
      if (darkest > 0) continue;  // across the soft edge of the shadow's tip
      ++shadedRows;
      // Drawn across the cells, the light at the shadow's true edge (on either side) is half
      // way between dark and lit: the edge lies on the mesh, whatever the elevation.
      const double edgeAngle = shadowHalfAngle(r, radius, c.sinElevation);
      for (const double side : {-1.0, 1.0}) {
        double drawn = -1;
        for (int column = 0; column + 1 < mesh.columns; ++column) {
          const RingVertex& a = mesh.at(row, column);
          const RingVertex& b = mesh.at(row, column + 1);
          const double fromAway = std::atan2(-a.y, -a.x), toAway = std::atan2(-b.y, -b.x);
          const double wanted = side * edgeAngle;
          if (fromAway <= wanted && wanted <= toAway && toAway > fromAway) {
            drawn = a.light + (b.light - a.light) * (wanted - fromAway) / (toAway - fromAway);
          }
        }
        EXPECT_NEAR(drawn, 0.5, 0.25) << c.label << " row " << row << " side " << side;
      }
    }
    EXPECT_GT(shadedRows, 0) << c.label << ": the planet shades the ring";
  }
  EXPECT_EQ(ringShadowMesh(inner, outer, radius, 1.0, edge).rows, 0)
      << "the light overhead: the shadow is the planet's own disc";
}

TEST(RingImage, ShadowMapLightShareAndProfileReadTheImage) {
  // 64 × 64, the disk's outer radius 2 at the image's edge: opaque between radii 1 and 1.5,
  // a quarter opaque beyond, transparent inside radius 1.
  RgbaImage image;
  image.width = image.height = 64;
  image.pixels.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32 * 2;
      std::uint8_t* p = &image.pixels[std::size_t(y * 64 + x) * 4];
      p[0] = 200;
      p[1] = 100;
      p[2] = 50;
      p[3] = r < 1 ? 0 : (r < 1.5 ? 255 : 64);
    }
  }
  const int size = 32;
  const auto map = ringShadowMap(&image, 0.8, 2.0, 1.0, 1.0, size);
  auto texel = [&](double r) {  // along the map's middle row, to the right
    const int col = int(16 + r / 2 * 16);
    return int(map[std::size_t(16 * size + col)]);
  };
  EXPECT_EQ(texel(0.5), 0) << "inside the inner radius";
  EXPECT_EQ(texel(1.25), 255) << "the opaque band";
  EXPECT_NEAR(texel(1.75), 64, 2) << "the faint band";
  EXPECT_EQ(map[std::size_t(16 * size + size - 1)], 0) << "the border stays clear";
  const auto slanted = ringShadowMap(&image, 0.8, 2.0, 1.0, 0.5, size);
  EXPECT_GT(int(slanted[std::size_t(16 * size + 30)]), 64 + 40) << "crossed at a slant";

  // Over the dark sky a quarter-opaque band of that colour makes most of a pixel's light.
  const auto share = ringLightShare(&image, 0.8, 2.0, 1.0, size);
  auto shareAt = [&](double r) {
    return int(share[std::size_t(16 * size + int(16 + r / 2 * 16))]);
  };
  const double faint = 0.25 * (0.3 * 200 + 0.59 * 100 + 0.11 * 50) / 255;
  EXPECT_EQ(shareAt(0.5), 0) << "no ring, no share";
  EXPECT_EQ(shareAt(1.25), 255) << "an opaque band makes all of it";
  EXPECT_NEAR(shareAt(1.75), 255 * faint / (faint + kSkyLuminance * 0.75), 3) << "the faint band";

  const RingProfile profile = ringProfile(&image, 1.0, 2.0, 0.5);
  EXPECT_NEAR(profile.meanColor.r, 200 / 255.0, 0.01);
  EXPECT_NEAR(profile.meanColor.b, 50 / 255.0, 0.01);
  // Area of the opaque band 1.25 π, the faint one 1.75 π at a quarter: opacity (1.25 + 0.44)
  // / 3 of the annulus, times the material's half.
  EXPECT_NEAR(profile.meanOpacity, 0.5 * (1.25 + 1.75 * 64 / 255.0) / 3, 0.02);
  EXPECT_GT(profile.meanRadius, 1.25) << "weighted by opacity, not only the opaque band";
  EXPECT_LT(profile.meanRadius, 1.5);
  const RingProfile plain = ringProfile(nullptr, 1.0, 2.0, 0.5);
  EXPECT_DOUBLE_EQ(plain.meanOpacity, 0.5) << "an untextured ring: the material's alpha";
  EXPECT_DOUBLE_EQ(plain.meanRadius, 1.5);
}

// A placement scaled along its axes and moved, as a scene object's.
Matrix4d placed(const Vec3d& scale, const Vec3d& position) {
  return Matrix4d::fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, position, scale);
}

TEST(BallInView, MeasuresCentreRadiusAndPixelsByTheLargestScale) {
  // 90 degrees across a view 200 pixels wide: 100 pixels per unit of tangent.
  const Frustum f{-1, 1, -0.75, 0.75, 1};
  struct Case {
    const char* label;
    Vec3d scale, position;
    double radius;
    bool inFrustum;
    double radiusPx;
  };
  const Case cases[] = {
      {"ten ahead, scaled by 2", {2, 2, 2}, {0, 0, -10}, 2, true, 100 * 2 / std::sqrt(96.0)},
      {"stretched along y only: the largest axis counts",
       {1, 3, 1},
       {0, 0, -10},
       3,
       true,
       100 * 3 / std::sqrt(91.0)},
      {"behind the eye", {1, 1, 1}, {0, 0, 10}, 1, false, 100 / std::sqrt(99.0)},
      {"far off to the side", {1, 1, 1}, {50, 0, -10}, 1, false, 100 / std::sqrt(2599.0)},
      {"the eye inside: all of the view", {1, 1, 1}, {0, 0, -0.5}, 1, true, 1e300},
  };
  for (const Case& c : cases) {
    const BallInView ball = ballInView(placed(c.scale, c.position), 1, f, 200);
    EXPECT_NEAR(length(ball.centreEye - c.position), 0, 1e-12) << c.label;
    EXPECT_NEAR(ball.radius, c.radius, 1e-12) << c.label;
    EXPECT_EQ(ball.inFrustum, c.inFrustum) << c.label;
    EXPECT_NEAR(ball.radiusPx, c.radiusPx, 1e-9 * c.radiusPx) << c.label;
  }
}

TEST(ApparentDisc, FacesTheEyeAndLaysTheGlowBeforeTheBody) {
  struct Case {
    const char* label;
    Vec3d centreEye;
    double radius, nearDistance;
    bool seen;
    double angularRadiusRad, planeDistance;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"two radii away", {0, 0, -2}, 1, 0.01, true, pi / 6, 1},
      {"far off along y: the other side axis", {0, 100, 0}, 1, 0.01, true, std::asin(0.01), 99},
      {"nearly touching: the plane held off the near plane",
       {0, 0, -1.0015},
       1,
       0.01,
       true,
       std::asin(1 / 1.0015),
       0.015},
      {"the eye on its surface", {0, 0, -1.0005}, 1, 0.01, false, 0, 0},
      {"within two near distances", {0, 0, -0.15}, 0.01, 0.1, false, 0, 0},
      {"no radius", {0, 0, -5}, 0, 0.01, false, 0, 0},
  };
  for (const Case& c : cases) {
    ApparentDisc disc;
    ASSERT_EQ(apparentDisc(c.centreEye, c.radius, c.nearDistance, disc), c.seen) << c.label;
    if (!c.seen) continue;
    EXPECT_NEAR(disc.angularRadiusRad, c.angularRadiusRad, 1e-12) << c.label;
    EXPECT_NEAR(disc.planeDistance, c.planeDistance, 1e-12) << c.label;
    EXPECT_NEAR(length(disc.towardsCentre * disc.distance - c.centreEye), 0, 1e-12) << c.label;
    // Two unit axes across the line of sight, at right angles to it and to each other.
    EXPECT_NEAR(length(disc.across), 1, 1e-12) << c.label;
    EXPECT_NEAR(length(disc.up), 1, 1e-12) << c.label;
    EXPECT_NEAR(dot(disc.across, disc.towardsCentre), 0, 1e-12) << c.label;
    EXPECT_NEAR(dot(disc.up, disc.towardsCentre), 0, 1e-12) << c.label;
    EXPECT_NEAR(dot(disc.across, disc.up), 0, 1e-12) << c.label;
  }
}

TEST(RingFaceColor, LitAsGlWouldLightTheFaceTowardsTheEye) {
  // A ring at the origin facing +z; the Sun far along +z, white, with no ambient light.
  SunLight sun;
  sun.positionWorld = {0, 0, 1e6};
  sun.ambient = {0, 0, 0, 1};
  sun.colors = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
  Material front;
  front.front.diffuse = {0.5f, 0.4f, 0.3f, 0.8f};
  front.front.ambient = {0, 0, 0, 1};
  front.back.diffuse = {0.1f, 0.1f, 0.1f, 1};
  front.back.ambient = {0, 0, 0, 1};
  Material twoSided = front;
  twoSided.faceCulling = FaceCulling::fcNoCull;
  Material replaced = front;
  replaced.texture.image = std::make_shared<Image>();
  replaced.texture.mode = TextureMode::tmReplace;
  struct Case {
    const char* label;
    const Material* material;
    Vec3d eye;
    bool sunShines;
    Color expected;
  };
  const Case cases[] = {
      {"front lit face on", &front, {0, 0, 10}, true, {0.5f, 0.4f, 0.3f, 0.8f}},
      {"no Sun: the diffuse colour as it is", &front, {0, 0, 10}, false, {0.5f, 0.4f, 0.3f, 0.8f}},
      {"its texture replaces the colour", &replaced, {0, 0, 10}, true, {1, 1, 1, 1}},
      // From behind, a culled ring still shows its front material, lit on its front.
      {"seen from behind, culled", &front, {0, 0, -10}, true, {0.5f, 0.4f, 0.3f, 0.8f}},
      // Unculled, its back shows, turned away from the Sun: dark.
      {"seen from behind, two-sided", &twoSided, {0, 0, -10}, true, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Color got =
        ringFaceColor(*c.material, Matrix4d::identity(), c.eye, c.sunShines ? &sun : nullptr);
    EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.label;
    EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.label;
    EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.label;
    EXPECT_NEAR(got.a, c.expected.a, 1e-6) << c.label;
  }
}

TEST(RingShadowGeometry, TheWholeRingAboutItsPlanetInRingUnits) {
  // The ring scaled by 4 about a planet of radius 2 at (10, 0, 0); the Sun far along +y.
  const Vec3d planet{10, 0, 0};
  const Matrix4d ring = placed({4, 4, 4}, planet);
  const Vec3d sun{10, 1e6, 0};
  struct Case {
    const char* label;
    Vec3d planetWorld;
    double sweepDeg;
    bool shadows;
  };
  const Case cases[] = {
      {"a whole ring about its planet", planet, 360, true},
      {"part of a ring", planet, 270, false},
      {"the planet off the ring's centre", {10, 0.01, 0}, 360, false},
  };
  for (const Case& c : cases) {
    RingShadowGeometry g;
    ASSERT_EQ(ringShadowGeometry(ring, 0.3, 0.6, c.sweepDeg, c.planetWorld, 2, sun, g), c.shadows)
        << c.label;
    if (!c.shadows) continue;
    EXPECT_NEAR(g.planetRadius, 0.5, 1e-12) << "2 world units in a ring scaled by 4";
    EXPECT_NEAR(g.edgeUnits, kShadowEdgeRadii * 0.5, 1e-12);
    EXPECT_NEAR(length(g.planetCentre), 0, 1e-12);
    EXPECT_NEAR(g.towardsLight.y, 1, 1e-9) << "the Sun along the ring's own +y";
  }
}

TEST(RingOnScreen, HowWideTheBandLooksRoundTheRing) {
  const Frustum f{-1, 1, -1, 1, 1};  // 90 degrees: 100 pixels per unit of tangent at 200 wide
  // A ring from 1 to 2 units, ten ahead and face on: 10 pixels a unit, the same all round.
  RingOnScreen faceOn;
  ASSERT_TRUE(ringOnScreen(placed({1, 1, 1}, {0, 0, -10}), f, 200, 200, 1, 2, 0, 360, faceOn));
  ASSERT_EQ(faceOn.widthsPx.size(), std::size_t(kRingSegments + 1));
  // Across, 10 pixels; along, the chord of a third of a radian at the middle radius, 1.5
  // units: the patch's area over its longer side is that chord's length in pixels.
  const double chordPx = 10 * 2 * 1.5 * std::sin(1.0 / 3);
  EXPECT_NEAR(faceOn.thinnestPx, chordPx, 1e-9);
  for (const double w : faceOn.widthsPx) EXPECT_NEAR(w, chordPx, 1e-9);
  // Turned edge-on (its plane through the eye): no width anywhere.
  const Matrix4d edgeOn =
      Matrix4d::fromAxes({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, -10}, {1, 1, 1});
  RingOnScreen seenEdgeOn;
  ASSERT_TRUE(ringOnScreen(edgeOn, f, 200, 200, 1, 2, 0, 360, seenEdgeOn));
  EXPECT_LT(seenEdgeOn.thinnestPx, 1e-6);
  // Round the eye, or without width: nothing to measure.
  RingOnScreen none;
  const Matrix4d roundTheEye =
      Matrix4d::fromAxes({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, -1.5}, {1, 1, 1});
  EXPECT_FALSE(ringOnScreen(roundTheEye, f, 200, 200, 1, 2, 0, 360, none));
  EXPECT_FALSE(ringOnScreen(placed({1, 1, 1}, {0, 0, -10}), f, 200, 200, 2, 2, 0, 360, none));
}

// A unit sphere of 8 stacks x 16 slices under a ring in its equatorial plane (ring units are
// planet units), the light 45 degrees above the ring towards +x.
TEST(ShadeSphereUnderRing, DrawsOnlyLitQuadsBelowTheRingWhoseRaysMeetIt) {
  const SphereGrid grid = makeSphereGrid(8, 16);
  const std::vector<double> positions = spherePositions(grid, 1);
  FaceProperties face;
  face.diffuse = {1, 1, 1, 1};
  face.ambient = {1, 1, 1, 1};
  const Color ambient{0.5f, 0.5f, 0.5f, 1};
  const LightColors sun{{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
  DiskFrame ring;
  ring.xAxis = {1, 0, 0};
  ring.yAxis = {0, 0, -1};  // normal +y, towards the light's side
  const Vec3d light = normalized(Vec3d{1, 1, 0});
  // The quad below the equator at longitudes 90 to 112.5 (+x, facing the light): its corner
  // at 22.5 degrees south sends its ray to cross the plane 1.307 from the centre (by hand:
  // cos 22.5° + sin 22.5°).
  const auto quadBelowEquatorFacingLight = [&](const RingShadeOnSphere& s) {
    const unsigned corner = unsigned(grid.index(4, 4));
    for (std::size_t q = 0; q < s.quads.size(); q += 4) {
      if (s.quads[q] == corner) return true;
    }
    return false;
  };
  struct Case {
    const char* label;
    double inner, outer;
    bool reaches;
  };
  const Case cases[] = {
      {"a ring from 1.2 to 2.5 takes that ray", 1.2, 2.5, true},
      {"a ring from 1.5 to 2.5 lets it pass", 1.5, 2.5, false},
  };
  for (const Case& c : cases) {
    RingShadeOnSphere shade;
    shadeSphereUnderRing(grid, positions, face, ambient, sun, ring, c.inner, c.outer, light, shade);
    ASSERT_EQ(shade.colors.size(), 4 * grid.size()) << c.label;
    EXPECT_EQ(quadBelowEquatorFacingLight(shade), c.reaches) << c.label;
    ASSERT_EQ(shade.quads.size() % 4, 0u);
    for (const unsigned v : shade.quads) {
      // The ring's shadow falls below it only: no corner more than a row north of the equator.
      EXPECT_LE(positions[3 * v + 1], std::sin(degToRad(22.5)) + 1e-12) << c.label << ": " << v;
    }
    // The direct light's share of the colour, n·l / (ambient + n·l): at longitude 90 on the
    // equator √½ / (½ + √½) = 2 − √2; at 270, facing away, none.
    EXPECT_NEAR(shade.colors[4 * grid.index(4, 4)], 2 - std::sqrt(2.0), 1e-6) << c.label;
    EXPECT_NEAR(shade.colors[4 * grid.index(4, 12)], 0, 1e-6) << c.label;
  }
}

}  // namespace
}  // namespace orbelia::engine
