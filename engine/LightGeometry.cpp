// Shadows, lighting and screen figures for the renderer's light effects.
#include "engine/LightGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbelia::engine {
namespace {

// Computes shadows, light shares and on-screen sizes as plain numbers and arrays, without calling
// the GL. For a planet's shadow on its ring, ringShadowGeometry brings planet and sun into ring
// units, and ringShadowMesh builds the darkened patch from shadowHalfAngle and lightPastSphere.
// For the ring's shadow on the planet, ringMap averages the ring's image into a map and
// shadeSphereUnderRing picks the sphere quads the shadow can reach. Nothing is kept between calls:
// results go into return values or the caller's output arguments. Soft edges share the smoothStep
// curve, which becomes a hard step when its two edges coincide or are reversed.
double smoothStep(double edge0, double edge1, double x) {
  if (edge1 <= edge0) return x < edge0 ? 0.0 : 1.0;
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Any index other than 0 or 1 gives blue, so loops stop at 3 and alpha is read separately.
double channel(const Color& c, int i) { return i == 0 ? c.r : (i == 1 ? c.g : c.b); }

// Rows of a shadowed ring, from the inner radius to `end`: evenly spread, and crowded towards
// the tip of the shadow, where its edge curves fastest.
std::vector<double> ringRows(double inner, double end, bool tipOnRing) {
  constexpr int kEvenRows = 6;
  constexpr int kTipRows = 6;
  std::vector<double> radii;
  for (int k = 0; k <= kEvenRows; ++k) radii.push_back(inner + (end - inner) * k / kEvenRows);
  if (tipOnRing) {
    // The extra rows start at 0.6 of `end`, or at the inner radius if that is larger, and close in
    // by squares. With inner 1 and end 2 they fall at 1.2, 1.444, 1.644, 1.8, 1.911 and 1.978.
    const double from = std::max(inner, end * 0.6);
    for (int k = 0; k < kTipRows; ++k) {
      const double f = 1.0 - double(k) / kTipRows;
      radii.push_back(end - (end - from) * f * f);
    }
  }
  std::sort(radii.begin(), radii.end());
  const double tolerance = (end - inner) * 1e-6;
  // The two sets can coincide, for instance when the tip rows start at the inner radius. Dropping
  // near-equal radii, which needs them sorted, keeps strips of no width out of the mesh.
  radii.erase(std::unique(radii.begin(), radii.end(),
                          [tolerance](double a, double b) { return b - a <= tolerance; }),
              radii.end());
  return radii;
}

}  // namespace

// Latitude 0 and longitude 0 point along +z, longitude 90 along +x, and latitude 90 along +y at
// any longitude.
Vec3d sphereUnitVector(double latDeg, double lonDeg) {
  const double phi = degToRad(latDeg), lambda = degToRad(lonDeg);
  return {std::cos(phi) * std::sin(lambda), std::sin(phi), std::cos(phi) * std::cos(lambda)};
}

// Linear in mu, from kLimbBrightness at 0 or below to 1 at 1 or above.
double limbDarkening(double mu) {
  return kLimbBrightness + (1 - kLimbBrightness) * std::clamp(mu, 0.0, 1.0);
}

// Treats the light as parallel, so the shadow is a cylinder that does not narrow with distance.
// towardsLight must have unit length, or the split into parts along and across it goes wrong.
double lightPastSphere(const Vec3d& point, const Vec3d& towardsLight, const Vec3d& centre,
                       double radius, double edgeUnits) {
  const Vec3d v = point - centre;
  const double along = dot(v, towardsLight);
  if (along >= 0) return 1;  // on the light's side of the centre: nothing in the way
  // By Pythagoras, the distance from the shadow's axis; the max catches a difference that rounding
  // has pushed just below zero.
  const double axisDistance = std::sqrt(std::max(0.0, dot(v, v) - along * along));
  // With radius 1 and edgeUnits 0.1, a point 0.9 from the axis gets 0, one at 1.0 gets 0.5 and one
  // at 1.1 gets 1.
  return smoothStep(radius - edgeUnits, radius + edgeUnits, axisDistance);
}

// Half the angle, measured from the direction away from the light, within which ring points at
// this radius lie no farther than axisDistance from the shadow's axis. The result is -1 where
// there are none, and a quarter turn where the whole far side qualifies. Callers have to deal with
// the -1.
double shadowHalfAngle(double distanceFromCentre, double axisDistance, double sinElevation) {
  constexpr double kQuarterTurn = std::numbers::pi / 2;
  if (axisDistance < 0) return -1;
  if (distanceFromCentre <= axisDistance) return kQuarterTurn;
  // A point at angle a from the away direction lies r √(sin² a + s² cos² a) from the axis.
  const double s2 = sinElevation * sinElevation;
  const double cos2 = 1 - s2;
  if (cos2 < 1e-12) return -1;  // light overhead: the shadow is the sphere's own disc
  const double ratio = axisDistance / distanceFromCentre;
  // The distance formula solved for sin² a. At radius 2 with axisDistance 1, a light in the ring
  // plane (s = 0) gives 0.25, a half-angle of 30 degrees; s = 0.5 gives 0, exactly the shadow's
  // tip.
  const double sin2 = (ratio * ratio - s2) / cos2;
  // Past the tip, even the point straight away from the light is too far from the axis.
  if (sin2 < 0) return -1;
  return sin2 >= 1 ? kQuarterTurn : std::asin(std::sqrt(sin2));
}

// Follows the ray from the point towards the light to the plane. A ray parallel to the plane, or a
// plane that lies behind the point, gives false and leaves `crossing` untouched.
bool crossingTowardsLight(const Vec3d& point, const Vec3d& towardsLight, const Vec3d& origin,
                          const Vec3d& normal, Vec3d& crossing) {
  const double rate = dot(towardsLight, normal);
  if (std::abs(rate) < 1e-12) return false;
  const double t = dot(origin - point, normal) / rate;
  if (t < 0) return false;
  crossing = point + towardsLight * t;
  return true;
}

// Gives the planes whose values at a point P are the texture coordinates of the spot where P's ray
// to the light crosses the disk. The light must not lie in the disk's plane, since l · n would
// then be 0.
TexGenPlanes diskShadowPlanes(const DiskFrame& disk, const Vec3d& towardsLight) {
  const Vec3d normal = normalized(cross(disk.xAxis, disk.yAxis));
  // The crossing is Q = P − ((P − o) · n) k with k = l / (l · n): linear in P.
  const Vec3d k = towardsLight / dot(towardsLight, normal);
  auto plane = [&](const Vec3d& axis, double out[4]) {
    // Scales the crossing so that -outerRadius to +outerRadius along the axis becomes 0 to 1. With
    // a unit axis and outerRadius 2, a crossing 1 along it gives 1 / 4 + 0.5 = 0.75. Dividing by
    // the axis's squared length lets axes of other lengths serve as the unit.
    const Vec3d a = (axis - normal * dot(k, axis)) / (dot(axis, axis) * 2 * disk.outerRadius);
    out[0] = a.x;
    out[1] = a.y;
    out[2] = a.z;
    out[3] = 0.5 - dot(disk.origin, a);
  };
  TexGenPlanes planes;
  plane(disk.xAxis, planes.s);
  plane(disk.yAxis, planes.t);
  return planes;
}

// The GL's lighting sum for one light, without attenuation: emission and ambient count on either
// side, diffuse and highlight only where the light is in front of the face. Alpha is the diffuse
// material's, as in GL.
Color litColor(const FaceProperties& face, const Color& globalAmbient, const LightColors& light,
               double cosIncidence, double cosHalfway) {
  const bool facing = cosIncidence > 0;
  const double highlight = facing ? std::pow(std::max(cosHalfway, 0.0), double(face.shininess)) : 0;
  float rgb[3];
  for (int i = 0; i < 3; ++i) {
    double v = channel(face.emission, i) +
               channel(face.ambient, i) * (channel(globalAmbient, i) + channel(light.ambient, i));
    if (facing) {
      v += channel(face.diffuse, i) * channel(light.diffuse, i) * cosIncidence;
      v += channel(face.specular, i) * channel(light.specular, i) * highlight;
    }
    rgb[i] = float(std::clamp(v, 0.0, 1.0));
  }
  return {rgb[0], rgb[1], rgb[2], face.diffuse.a};
}

// The fraction of each channel that comes straight from the light, which is what a full shadow
// would take away. Direct light of 0.6 beside 0.2 of ambient and emission gives 0.75. The
// highlight is left out, and a channel with no light at all gives 0 instead of dividing by it.
Color directLightShare(const FaceProperties& face, const Color& globalAmbient,
                       const LightColors& light, double cosIncidence) {
  float share[3];
  for (int i = 0; i < 3; ++i) {
    const double direct =
        channel(face.diffuse, i) * channel(light.diffuse, i) * std::max(cosIncidence, 0.0);
    const double total =
        channel(face.emission, i) +
        channel(face.ambient, i) * (channel(globalAmbient, i) + channel(light.ambient, i)) + direct;
    share[i] = total > 0 ? float(std::clamp(direct / total, 0.0, 1.0)) : 0.0f;
  }
  return {share[0], share[1], share[2], 1};
}

double slantOpacity(double opacity, double sinCrossing) {
  constexpr double kLongestPath = 8;  // in face-on crossings
  const double sine = std::max(std::abs(sinCrossing), 1 / kLongestPath);
  // What passes face-on is raised to the power of the path length, 1 / sine. Opacity 0.5 crossed
  // at sine 0.5 lets 0.5² = 0.25 through, so the result is 0.75. Holding the sine at 1/8 or more
  // also keeps a grazing ray from dividing by zero.
  return 1 - std::pow(1 - std::clamp(opacity, 0.0, 1.0), 1 / sine);
}

// Works in eye space, looking along -z. The far plane is not tested, and a sphere near a corner of
// the view can pass although it is just outside, so true means "may be visible".
bool sphereInFrustum(const Vec3d& c, double radius, const Frustum& f) {
  const double n = f.nearDistance;
  if (c.z - radius > -n) return false;  // wholly nearer than the near plane
  // Each side plane passes through the eye; its inner side holds the view.
  auto outside = [radius, n](double along, double z, double edge, double sign) {
    // The signed distance of the centre beyond a side plane. With near distance 1 and right edge
    // 1, a centre at x = 3, z = -1 lies (3 - 1) / √2 = 1.41 outside, so a sphere of radius 1 is
    // out and one of radius 2 is not.
    return sign * (along * n + edge * z) / std::hypot(n, edge) > radius;
  };
  return !(outside(c.x, c.z, f.right, 1) || outside(c.x, c.z, f.left, -1) ||
           outside(c.y, c.z, f.top, 1) || outside(c.y, c.z, f.bottom, -1));
}

double apparentRadiusPx(const Vec3d& centreEye, double radius, const Frustum& frustum,
                        int widthPx) {
  const double across = frustum.right - frustum.left;
  // Written as a negation so that a NaN width is refused as well.
  if (!(across > 0)) return 0;
  const double pixelsPerTangent = widthPx * frustum.nearDistance / across;
  const double d2 = dot(centreEye, centreEye) - radius * radius;
  // radius / √(d² - r²) is the tangent of the angle from the centre to the visible edge. Radius 3
  // at distance 5 gives 3 / 4; with 800 pixels across a frustum 2 wide at near distance 1, that is
  // 400 × 0.75 = 300 pixels.
  return d2 > 0 ? pixelsPerTangent * radius / std::sqrt(d2) : 1e300;  // the eye inside: all of it
}

BallInView ballInView(const Matrix4d& modelView, double localRadius, const Frustum& frustum,
                      int widthPx) {
  BallInView ball;
  ball.centreEye = modelView.transformPoint({0, 0, 0});
  // The rows are the images of the object's axes. Taking the longest makes the ball large enough
  // for an unevenly scaled sphere: scales of 1, 1 and 2 double the radius.
  const double scale =
      std::max({length(modelView.row(0)), length(modelView.row(1)), length(modelView.row(2))});
  ball.radius = localRadius * scale;
  ball.inFrustum = sphereInFrustum(ball.centreEye, ball.radius, frustum);
  ball.radiusPx = apparentRadiusPx(ball.centreEye, ball.radius, frustum, widthPx);
  return ball;
}

// Builds a frame facing the eye, for drawing the body as a flat disc. On false, the centre, radius
// and distance are already written but the direction fields are not.
bool apparentDisc(const Vec3d& centreEye, double radius, double nearDistance, ApparentDisc& disc) {
  disc.centreEye = centreEye;
  disc.radius = radius;
  disc.distance = length(centreEye);
  // The margin keeps the eye clearly outside the body, so the asin argument below stays under 1
  // and the distance is not zero when divided by.
  if (radius <= 0 || disc.distance <= radius * 1.001 || disc.distance < 2 * nearDistance) {
    return false;
  }
  disc.towardsCentre = centreEye / disc.distance;
  // The helper axis must not run nearly parallel to the view direction, or the cross product would
  // shrink towards zero and lose its direction.
  const Vec3d side = std::abs(disc.towardsCentre.y) < 0.9 ? Vec3d{0, 1, 0} : Vec3d{1, 0, 0};
  disc.across = normalized(cross(disc.towardsCentre, side));
  // Both factors are unit vectors at right angles, so this one needs no normalizing.
  disc.up = cross(disc.across, disc.towardsCentre);
  disc.angularRadiusRad = std::asin(radius / disc.distance);
  // The plane touching the body's nearest point: everything of the body lies behind it.
  disc.planeDistance = std::max(disc.distance - radius, 1.5 * nearDistance);
  return true;
}

Color ringFaceColor(const Material& material, const Matrix4d& placement, const Vec3d& eyeWorld,
                    const SunLight* sun) {
  // Only in modulate mode does the lit colour multiply the texture, so for the other modes a
  // neutral white is returned.
  if (material.texture.enabled() && material.texture.mode != TextureMode::tmModulate) {
    return {1, 1, 1, 1};
  }
  if (sun == nullptr) return material.front.diffuse;
  const Vec3d normal = normalized(placement.row(2));
  const Vec3d centre = placement.row(3);
  const Vec3d toEye = normalized(eyeWorld - centre);
  // The back material is used only when the eye is behind the ring and culling is off; with
  // culling on, the front face counts from either side.
  const bool front = dot(normal, toEye) >= 0 || material.faceCulling != FaceCulling::fcNoCull;
  const Vec3d faceNormal = front ? normal : -normal;
  const Vec3d toLight = normalized(sun->positionWorld - centre);
  return litColor(front ? material.front : material.back, sun->ambient, sun->colors,
                  dot(faceNormal, toLight), dot(faceNormal, normalized(toLight + toEye)));
}

bool ringShadowGeometry(const Matrix4d& ringPlacement, double innerRadius, double outerRadius,
                        double sweepDeg, const Vec3d& planetWorld, double planetRadiusWorld,
                        const Vec3d& sunWorld, RingShadowGeometry& geometry) {
  // A partial ring, or one without width, gets no shadow geometry. Neither does a ring whose
  // centre is off the planet's, because ringShadowMesh places the sphere at the origin.
  if (sweepDeg < 360 || outerRadius <= innerRadius) return false;
  const Matrix4d toRing = ringPlacement.affineInverse();
  const Vec3d centre = toRing.transformPoint(planetWorld);
  // A planet this near the ring's centre, in ring units, is taken to be at it.
  const double centredWithin = 1e-4 * outerRadius;
  if (std::abs(centre.z) > centredWithin || std::hypot(centre.x, centre.y) > centredWithin) {
    return false;
  }
  geometry.planetCentre = centre;
  // One direction, taken from the planet's centre, serves the whole ring: the sun's rays are
  // treated as parallel.
  geometry.towardsLight = normalized(toRing.transformPoint(sunWorld) - centre);
  // Measured against the ring's x axis, so the placement is expected to scale evenly. A planet of
  // radius 6 in a ring scaled by 2 has radius 3 in ring units.
  geometry.planetRadius = planetRadiusWorld / length(ringPlacement.row(0));
  geometry.edgeUnits = kShadowEdgeRadii * geometry.planetRadius;
  return geometry.planetRadius > 0;
}

namespace {

// How thick the ring's band looks on screen at angle a (from +y, as the disk's own angles): a
// square patch of the ring, the band's width on each side, is projected, and its thickness is
// its area over its longer side. Across the ring that is the band's width; where the ring is
// seen end-on, at the ends of a nearly edge-on ring, it is how far the ring bulges there.
// False when part of the patch lies behind the eye.
template <typename Project>
bool bandWidthPx(const Project& project, double inner, double outer, double a, double& widthPx) {
  const double s = std::sin(a), c = std::cos(a);
  // The turn whose arc at the middle radius is half the band's width. For radii 1 and 2 it is 1/3,
  // and the patch's arc is 2 × 1/3 × 1.5 = 1, equal to the width.
  const double middle = (inner + outer) / 2, halfTurn = (outer - inner) / (2 * middle);
  const double sb = std::sin(a - halfTurn), cb = std::cos(a - halfTurn);
  const double sa = std::sin(a + halfTurn), ca = std::cos(a + halfTurn);
  double ix = 0, iy = 0, ox = 0, oy = 0, bx = 0, by = 0, ax = 0, ay = 0;
  if (!project(inner * s, inner * c, ix, iy) || !project(outer * s, outer * c, ox, oy) ||
      !project(middle * sb, middle * cb, bx, by) || !project(middle * sa, middle * ca, ax, ay)) {
    return false;
  }
  const double acrossX = ox - ix, acrossY = oy - iy;
  const double alongX = ax - bx, alongY = ay - by;
  const double longer = std::max(std::hypot(acrossX, acrossY), std::hypot(alongX, alongY));
  // The cross product is the patch's projected area. Sides of 4 and 10 pixels at right angles give
  // 40 / 10 = 4; a patch shrunk to a point gives 0.
  widthPx = longer > 0 ? std::abs(acrossX * alongY - acrossY * alongX) / longer : 0;
  return true;
}

}  // namespace

// Samples the band's thickness at evenly spaced angles from start to end. On false after the first
// check, the lists have been resized but may be partly filled, so they must not be used.
bool ringOnScreen(const Matrix4d& modelView, const Frustum& frustum, int widthPx, int heightPx,
                  double innerRadius, double outerRadius, double startDeg, double sweepDeg,
                  RingOnScreen& screen) {
  if (!(outerRadius > innerRadius)) return false;
  auto project = [&](double x, double y, double& xPx, double& yPx) {
    return projectToView(frustum, widthPx, heightPx, modelView.transformPoint({x, y, 0}), xPx, yPx);
  };
  // One more entry than there are segments, since both ends are sampled; on a full ring the first
  // and last are the same place.
  screen.anglesRad.resize(kRingSegments + 1);
  screen.widthsPx.resize(kRingSegments + 1);
  screen.thinnestPx = 1e300;
  for (int i = 0; i <= kRingSegments; ++i) {
    const double a = degToRad(startDeg + sweepDeg * i / kRingSegments);
    screen.anglesRad[size_t(i)] = a;
    if (!bandWidthPx(project, innerRadius, outerRadius, a, screen.widthsPx[size_t(i)])) {
      return false;
    }
    screen.thinnestPx = std::min(screen.thinnestPx, screen.widthsPx[size_t(i)]);
  }
  return true;
}

// Light begins a little beyond the terminator, at cosine -0.3, and is full from 0.5; at 0.1,
// halfway between them, it is 0.5.
double limbSunlight(double cosSun) { return smoothStep(-0.3, 0.5, cosSun); }

// Shares the band between a polygon and a line so that it does not vanish when thin. From 2 pixels
// up it is all polygon, between 2 and 1 the line takes over, and below 1 the line fades with the
// width, but not under kEdgeOnLineWeight. At 1.5 pixels each gets 0.5, provided that constant is
// at most 1.
BandWeights thinBandWeights(double widthPx) {
  const double w = std::max(widthPx, 0.0);
  BandWeights weights;
  weights.polygon = std::clamp(w - 1, 0.0, 1.0);
  weights.line = (1 - weights.polygon) * std::max(std::min(w, 1.0), kEdgeOnLineWeight);
  return weights;
}

// Places the ring in the plane z = 0 with the light in the x-z plane, so the shadow lies along -x
// and the mesh has to be turned to the real direction when used. Vertices are stored row by row,
// from the inner radius outwards.
RingShadowMesh ringShadowMesh(double innerRadius, double outerRadius, double sphereRadius,
                              double sinElevation, double edgeUnits) {
  constexpr int kDarkSteps = 6;  // across the shadow, between its soft edges
  const double s = std::clamp(sinElevation, -1.0, 1.0);
  const Vec3d towardsLight{std::sqrt(1 - s * s), 0, s};
  const double reach = sphereRadius + edgeUnits;
  // Beyond the tip, at reach / |s|, the shadow's axis passes too high over the ring.
  const double tip = std::abs(s) > 1e-9 ? reach / std::abs(s) : 2 * outerRadius;
  RingShadowMesh mesh;
  // The shadow ends inside the ring's inner edge, or the ring has no width: the mesh stays without
  // vertices.
  if (tip <= innerRadius || outerRadius <= innerRadius) return mesh;
  const double end = std::min(outerRadius, tip);
  const std::vector<double> radii = ringRows(innerRadius, end, tip < outerRadius);
  mesh.rows = int(radii.size());
  // Seven angles across the dark part and one outer edge on either side make nine.
  mesh.columns = kDarkSteps + 3;
  mesh.vertices.reserve(std::size_t(mesh.rows) * std::size_t(mesh.columns));
  std::vector<double> angles;  // from the direction away from the light
  for (const double r : radii) {
    // The soft edge lies between the outer and inner half-angles on either side.
    const double outer = std::max(shadowHalfAngle(r, reach, s), 0.0);
    // Capped by the outer half-angle so that the angles in a row never run backwards.
    const double inner = std::clamp(shadowHalfAngle(r, sphereRadius - edgeUnits, s), 0.0, outer);
    angles = {-outer};
    for (int k = 0; k <= kDarkSteps; ++k) angles.push_back(-inner + 2 * inner * k / kDarkSteps);
    angles.push_back(outer);
    for (const double angle : angles) {
      RingVertex v;
      v.x = -r * std::cos(angle);
      v.y = -r * std::sin(angle);
      // Taken from the vertex's own position, so the values agree with lightPastSphere even where
      // a row's angles have been clamped together.
      v.light = lightPastSphere({v.x, v.y, 0}, towardsLight, {0, 0, 0}, sphereRadius, edgeUnits);
      mesh.vertices.push_back(v);
    }
  }
  return mesh;
}

std::vector<RingProfile> ringProfiles(const RgbaImage* image, double innerRadius,
                                      double outerRadius, double opacityScale, int bands) {
  bands = std::max(bands, 1);
  const double width = (outerRadius - innerRadius) / bands;
  std::vector<RingProfile> profiles(static_cast<std::size_t>(bands));
  for (int k = 0; k < bands; ++k) {
    // These values stand for bands that get no pixels and for a missing image. Radii 1 to 2 in two
    // bands start at 1.25 and 1.75.
    profiles[std::size_t(k)].meanRadius = innerRadius + width * (k + 0.5);
    profiles[std::size_t(k)].meanOpacity = std::clamp(opacityScale, 0.0, 1.0);
  }
  if (image == nullptr || image->width <= 0 || image->height <= 0 || !(width > 0)) {
    return profiles;
  }
  struct Sums {
    double weight = 0, rgb[3] = {0, 0, 0}, radius = 0;
    long count = 0;
  };
  std::vector<Sums> sums(static_cast<std::size_t>(bands));
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Pixel centres in the disk's units; the image spans the outer radius's square.
      const double u = ((x + 0.5) / image->width - 0.5) * 2 * outerRadius;
      const double v = ((y + 0.5) / image->height - 0.5) * 2 * outerRadius;
      const double r = std::hypot(u, v);
      if (r < innerRadius || r > outerRadius) continue;
      // A pixel exactly at the outer radius would get index `bands`; the min puts it in the last
      // band.
      Sums& band = sums[std::size_t(std::min(bands - 1, int((r - innerRadius) / width)))];
      const std::uint8_t* p = image->pixel(x, y);
      const double a = p[3] / 255.0;
      for (int i = 0; i < 3; ++i) band.rgb[i] += a * p[i] / 255.0;
      band.weight += a;
      band.radius += a * r;
      ++band.count;
    }
  }
  for (int k = 0; k < bands; ++k) {
    const Sums& band = sums[std::size_t(k)];
    RingProfile& profile = profiles[std::size_t(k)];
    if (band.count == 0) continue;
    // Opacity is averaged over all the band's pixels, but colour and radius are weighted by alpha.
    // One opaque red and one transparent pixel give opacity 0.5 (at scale 1) and pure red,
    // whatever colour the transparent one stores.
    profile.meanOpacity = std::clamp(opacityScale * band.weight / double(band.count), 0.0, 1.0);
    if (band.weight > 0) {
      profile.meanColor = {float(band.rgb[0] / band.weight), float(band.rgb[1] / band.weight),
                           float(band.rgb[2] / band.weight), 1};
      profile.meanRadius = band.radius / band.weight;
    }
  }
  return profiles;
}

RingProfile ringProfile(const RgbaImage* image, double innerRadius, double outerRadius,
                        double opacityScale) {
  // At least one band is always made, so front() has an element.
  return ringProfiles(image, innerRadius, outerRadius, opacityScale, 1).front();
}

namespace {

// A map of a ring laid like its image, sizePx square with rows bottom-up: value(opacity,
// brightness) of the image's pixels under each texel of the annulus (averaged: the opacity, and
// the brightness weighted by it), 0 off the annulus and on the border texels. Without an image
// the ring is white at full opacity. Opacity is the image's alpha times opacityScale.
template <typename Value>
std::vector<std::uint8_t> ringMap(const RgbaImage* image, double innerRadius, double outerRadius,
                                  double opacityScale, int sizePx, Value&& value) {
  // The loops skip the outermost texels and leave them 0, so a lookup clamped to the map's edge
  // finds no ring there.
  std::vector<std::uint8_t> map(std::size_t(sizePx) * std::size_t(sizePx), 0);
  const bool hasImage = image != nullptr && image->width > 0 && image->height > 0;
  for (int row = 1; row + 1 < sizePx; ++row) {
    for (int col = 1; col + 1 < sizePx; ++col) {
      const double s = (col + 0.5) / sizePx, t = (row + 0.5) / sizePx;
      const double r = std::hypot(s - 0.5, t - 0.5) * 2 * outerRadius;
      if (r < innerRadius || r > outerRadius) continue;
      double opacity = 1, brightness = 1;
      if (hasImage) {
        // The image's pixels under this texel; its top row lies at t = 1.
        const int x0 = col * image->width / sizePx;
        // Integer bounds tile the image: 1000 pixels over 256 texels give texel 1 the pixels 3 to
        // 6. The max grants at least one pixel where the image is smaller than the map.
        const int x1 = std::max(x0 + 1, (col + 1) * image->width / sizePx);
        // Flips the rows, since the map runs bottom-up and the image top-down.
        const int y0 = (sizePx - 1 - row) * image->height / sizePx;
        const int y1 = std::max(y0 + 1, (sizePx - row) * image->height / sizePx);
        double alpha = 0, lit = 0;
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image->pixel(x, y);
            alpha += p[3];
            // The weights add up to 1, so once divided by alpha the brightness stays within 0 to
            // 1, and transparent pixels do not affect it.
            lit += p[3] * (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
          }
        }
        opacity = alpha / (255.0 * (x1 - x0) * (y1 - y0));
        brightness = alpha > 0 ? lit / alpha : 0;
      }
      const double v = value(std::clamp(opacity * opacityScale, 0.0, 1.0), brightness);
      map[std::size_t(row) * std::size_t(sizePx) + std::size_t(col)] =
          std::uint8_t(std::lround(255 * std::clamp(v, 0.0, 1.0)));
    }
  }
  return map;
}

}  // namespace

std::vector<std::uint8_t> ringShadowMap(const RgbaImage* image, double innerRadius,
                                        double outerRadius, double opacityScale, double sinCrossing,
                                        int sizePx) {
  // Stores how much light the ring holds back along a slanting ray; the ring's brightness plays no
  // part in that.
  return ringMap(
      image, innerRadius, outerRadius, opacityScale, sizePx,
      [sinCrossing](double opacity, double) { return slantOpacity(opacity, sinCrossing); });
}

std::vector<std::uint8_t> ringLightShare(const RgbaImage* image, double innerRadius,
                                         double outerRadius, double opacityScale, int sizePx) {
  return ringMap(image, innerRadius, outerRadius, opacityScale, sizePx,
                 [](double opacity, double brightness) {
                   const double ring = opacity * brightness;
                   const double sky = kSkyLuminance * (1 - opacity);
                   // The ring's share of the light seen at a texel, against the sky showing
                   // through the rest. An opaque ring of any brightness above 0 gives 1; where
                   // neither gives light, the result is 0.
                   return ring + sky > 0 ? ring / (ring + sky) : 0.0;
                 });
}

// Gives each vertex its direct-light share as a colour, and lists the quads the ring's shadow may
// touch. positions and grid.unit must describe the same vertices in the same order, and the light
// must not lie in the ring's plane.
void shadeSphereUnderRing(const SphereGrid& grid, const std::vector<double>& positions,
                          const FaceProperties& face, const Color& ambient, const LightColors& sun,
                          const DiskFrame& ring, double innerRadius, double outerRadius,
                          const Vec3d& towardsLight, RingShadeOnSphere& shade) {
  const Vec3d& light = towardsLight;
  const Vec3d normal = normalized(cross(ring.xAxis, ring.yAxis));
  // Orients the plane towards the light: farSide comes out negative for points beyond the ring as
  // seen from the light, whose rays have to cross its plane.
  const double side = dot(light, normal) > 0 ? 1.0 : -1.0;
  // Where each vertex's ray towards the Sun crosses the ring plane, in ring units.
  const Vec3d k = light / dot(light, normal);
  // The same projection as in diskShadowPlanes, left in ring units so that the crossing's distance
  // compares directly with the ring's radii.
  const Vec3d ax = (ring.xAxis - normal * dot(k, ring.xAxis)) / dot(ring.xAxis, ring.xAxis);
  const Vec3d ay = (ring.yAxis - normal * dot(k, ring.yAxis)) / dot(ring.yAxis, ring.yAxis);
  const std::size_t count = grid.size();
  std::vector<double> crossingRadius(count), farSide(count), direct(count);
  shade.colors.resize(count * 4);
  for (std::size_t v = 0; v < count; ++v) {
    const Vec3d p{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
    const Color share = directLightShare(face, ambient, sun, dot(grid.unit[v], light));
    const float rgba[4] = {share.r, share.g, share.b, 1};
    std::copy(rgba, rgba + 4, &shade.colors[4 * v]);
    // The brightest channel decides, so a quad is kept as long as any colour still has direct
    // light to lose.
    direct[v] = std::max({share.r, share.g, share.b});
    const Vec3d fromOrigin = p - ring.origin;
    crossingRadius[v] = std::hypot(dot(fromOrigin, ax), dot(fromOrigin, ay));
    farSide[v] = side * dot(fromOrigin, normal);
  }
  shade.quads.clear();
  for (int i = 0; i < grid.stacks; ++i) {
    for (int j = 0; j < grid.slices; ++j) {
      const auto quad = {unsigned(grid.index(i, j)), unsigned(grid.index(i + 1, j)),
                         unsigned(grid.index(i + 1, j + 1)), unsigned(grid.index(i, j + 1))};
      double lit = 0, nearest = 1e300, farthest = 0, lowest = 1e300;
      for (const unsigned v : quad) {
        lit = std::max(lit, direct[v]);
        nearest = std::min(nearest, crossingRadius[v]);
        farthest = std::max(farthest, crossingRadius[v]);
        lowest = std::min(lowest, farSide[v]);
      }
      // Tests the extremes of the four corners, so a quad partly under the shadow is kept whole:
      // crossings from 0.9 to 1.1 pass for an inner radius of 1. Quads with hardly any direct
      // light, or wholly on the light's side of the ring, are left out.
      if (lit > kLeastDirectShare && lowest <= 0 && farthest >= innerRadius &&
          nearest <= outerRadius) {
        shade.quads.insert(shade.quads.end(), quad);
      }
    }
  }
}

}  // namespace orbelia::engine
