// Map sampling and the shared painters: soft regions and craters with relief and rays.
#include "Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orbelia::tools {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The light that the crater relief is shaded for: from the west-north-west, in the local
// east/north tangent frame, so walls facing west are bright and walls facing east dark.
constexpr double kLightEast = -0.8;
constexpr double kLightNorth = 0.6;

struct CraterShape {
  double dRim;    // crater radius as a fraction, rim at 1
  double height;  // relief height in rim units
  double slope;   // d height / d distance
};

// Bowl below the rim, raised rim at 1, ejecta blanket falling to nothing at 1.6 radii.
CraterShape craterShape(double d) {
  constexpr double kDepth = 1.0, kRim = 0.35, kBlanket = 0.6;
  if (d < 1.0) {
    return {d, kRim - (kRim + kDepth) * (1 - d * d), 2 * (kRim + kDepth) * d};
  }
  const double t = std::max(0.0, 1 - (d - 1) / kBlanket);
  return {d, kRim * t * t, -2 * kRim * t / kBlanket};
}

}  // namespace

Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

Rgb8 toRgb8(Colour c) {
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

double smoothstep(double edge0, double edge1, double x) {
  const double t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

Vec3 directionOf(double latDeg, double lonDeg) {
  const double lat = latDeg * kDegToRad, lon = lonDeg * kDegToRad;
  return {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
}

SurfacePoint surfacePoint(int x, int y, int width, int height) {
  const double lonDeg = (x + 0.5) * 360.0 / width;
  const double latDeg = 90.0 - (y + 0.5) * 180.0 / height;
  return {latDeg, lonDeg, directionOf(latDeg, lonDeg)};
}

double wrapDeg(double aDeg, double bDeg) {
  double d = std::fmod(aDeg - bDeg, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

RgbImage renderMap(int width, int height, const std::function<Colour(const SurfacePoint&)>& shade) {
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.at(x, y) = toRgb8(shade(surfacePoint(x, y, width, height)));
  }
  return image;
}

double patchDistance(const SurfacePoint& p, const Patch& patch) {
  const double dx = wrapDeg(p.lonDeg, patch.lonDeg) * std::cos(p.latDeg * kDegToRad);
  const double dy = p.latDeg - patch.latDeg;
  return std::sqrt((dx * dx) / (patch.halfWidthDeg * patch.halfWidthDeg) +
                   (dy * dy) / (patch.halfHeightDeg * patch.halfHeightDeg));
}

double patchWeight(const SurfacePoint& p, const Patch& patch, double edgeNoise) {
  return patch.strength * (1 - smoothstep(0.5, 1.1, patchDistance(p, patch) + 0.35 * edgeNoise));
}

void paintCrater(ScalarMap& albedo, Rng& rng, const CraterStyle& style, const NamedCrater& crater) {
  const double rDeg = crater.radiusDeg;
  const double reach = crater.rayStrength > 0 ? 7.0 : 1.7;  // rays run several radii out
  const Vec3 c = directionOf(crater.latDeg, crater.lonDeg);
  const double lon = crater.lonDeg * kDegToRad, lat = crater.latDeg * kDegToRad;
  const Vec3 east{std::cos(lon), 0, -std::sin(lon)};
  const Vec3 north{-std::sin(lat) * std::sin(lon), std::cos(lat), -std::sin(lat) * std::cos(lon)};

  // Rays: a few narrow spokes at random azimuths with random lengths.
  constexpr int kRays = 14;
  std::array<double, kRays> rayAzimuth{}, rayLength{}, rayWidth{};
  for (int i = 0; i < kRays; ++i) {
    rayAzimuth[i] = rng.uniform(0, 2 * std::numbers::pi);
    rayLength[i] = rng.uniform(2.5, reach);
    rayWidth[i] = rng.uniform(0.04, 0.12);
  }
  const double ageNoise = rng.uniform(0.6, 1.0);

  const double latSpan = rDeg * reach;
  const int y0 =
      std::max(0, static_cast<int>((90 - crater.latDeg - latSpan) / 180 * albedo.height) - 1);
  const int y1 =
      std::min(albedo.height - 1,
               static_cast<int>((90 - crater.latDeg + latSpan) / 180 * albedo.height) + 1);
  const double maxAngle = latSpan * kDegToRad;
  for (int y = y0; y <= y1; ++y) {
    const double rowLat = 90.0 - (y + 0.5) * 180.0 / albedo.height;
    const double cosLat = std::max(std::cos(rowLat * kDegToRad), 1e-3);
    const double lonSpanDeg = std::min(180.0, latSpan / cosLat + 360.0 / albedo.width);
    const int xCentre = static_cast<int>(std::floor(crater.lonDeg / 360.0 * albedo.width));
    const int xHalf = static_cast<int>(lonSpanDeg / 360.0 * albedo.width) + 1;
    const int columns = std::min(2 * xHalf + 1, albedo.width);  // each column once near a pole
    for (int i = 0; i < columns; ++i) {
      const int x = ((xCentre - xHalf + i) % albedo.width + albedo.width) % albedo.width;
      const SurfacePoint p = surfacePoint(x, y, albedo.width, albedo.height);
      const double angle = std::acos(std::clamp(dot(p.dir, c), -1.0, 1.0));
      if (angle > maxAngle) continue;
      const double u = dot(p.dir, east), v = dot(p.dir, north);
      const double planar = std::max(std::hypot(u, v), 1e-12);
      const double d = angle / (rDeg * kDegToRad);
      double delta = 0;
      if (d < 1.7) {
        const CraterShape s = craterShape(d);
        const double facing = (u * kLightEast + v * kLightNorth) / planar;
        delta -= style.reliefShade * s.slope * facing * 0.5;
        if (d < 0.85) delta -= style.floorDarkness * ageNoise;
        delta += style.rimBrightness * std::max(0.0, s.height) * ageNoise;
      }
      if (crater.rayStrength > 0 && d > 0.8) {
        const double az = std::atan2(v, u);
        double ray = 0;
        for (int k = 0; k < kRays; ++k) {
          double da = std::fabs(std::remainder(az - rayAzimuth[k], 2 * std::numbers::pi));
          const double along = 1 - smoothstep(rayLength[k] * 0.5, rayLength[k], d);
          ray = std::max(ray, (1 - smoothstep(0, rayWidth[k], da)) * along);
        }
        const double halo = 1 - smoothstep(1.0, 2.2, d);
        delta += crater.rayStrength * std::max(ray * 0.8, halo);
      }
      albedo.at(x, y) += delta;
    }
  }
}

void paintCraters(ScalarMap& albedo, Rng& rng, const CraterStyle& style,
                  const std::function<double(const SurfacePoint&)>& mask) {
  for (int i = 0; i < style.count; ++i) {
    // Uniform on the sphere: z uniform in [-1, 1].
    const double latDeg = std::asin(rng.uniform(-1, 1)) / kDegToRad;
    const double lonDeg = rng.uniform(0, 360);
    // Power-law radius between the bounds (inverse transform of r^-exponent).
    const double a = std::pow(style.minRadiusDeg, -style.sizeExponent);
    const double b = std::pow(style.maxRadiusDeg, -style.sizeExponent);
    const double radiusDeg = std::pow(a + (b - a) * rng.uniform(), -1 / style.sizeExponent);
    const bool fresh = rng.uniform() < style.freshFraction;
    const double weight = mask ? mask({latDeg, lonDeg, directionOf(latDeg, lonDeg)}) : 1.0;
    if (weight <= 0) continue;
    CraterStyle scaled = style;
    scaled.reliefShade *= weight;
    scaled.rimBrightness *= weight;
    scaled.floorDarkness *= weight;
    paintCrater(albedo, rng, scaled, {latDeg, lonDeg, radiusDeg, fresh ? 0.10 * weight : 0.0});
  }
}

}  // namespace orbelia::tools
