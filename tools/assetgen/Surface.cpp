// Map sampling and the shared painter of soft regions.
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbelia::tools {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

}  // namespace

Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

Rgb8 toRgb8(Colour c) {
  // Clamping comes first because a rounded value outside 0..255 would not fit the byte; 0.5 gives
  // 127.5, which lround takes to 128.
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

// The clamp holds the result at 0 or 1 beyond the edges, and the cubic is flat at both ends, so no
// crease shows. The edges must differ, as their difference is the divisor.
double smoothstep(double edge0, double edge1, double x) {
  const double t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

Vec3 directionOf(double latDeg, double lonDeg) {
  const double lat = latDeg * kDegToRad, lon = lonDeg * kDegToRad;
  return {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
}

SurfacePoint surfacePoint(int x, int y, int width, int height) {
  // The half pixel puts the sample at the pixel's centre, so no row falls exactly on a pole.
  const double lonDeg = (x + 0.5) * 360.0 / width;
  const double latDeg = 90.0 - (y + 0.5) * 180.0 / height;
  return {latDeg, lonDeg, directionOf(latDeg, lonDeg)};
}

double wrapDeg(double aDeg, double bDeg) {
  // fmod keeps the sign and stays within a turn, so one correction is enough: 350 - 10 gives 340,
  // then -20.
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
  // Meridians converge towards the poles: at latitude 60, 10 degrees of longitude count as 5
  // degrees of arc.
  const double dx = wrapDeg(p.lonDeg, patch.lonDeg) * std::cos(p.latDeg * kDegToRad);
  const double dy = p.latDeg - patch.latDeg;
  return std::sqrt((dx * dx) / (patch.halfWidthDeg * patch.halfWidthDeg) +
                   (dy * dy) / (patch.halfHeightDeg * patch.halfHeightDeg));
}

double patchWeight(const SurfacePoint& p, const Patch& patch, double edgeNoise) {
  // Without noise the weight is full up to distance 0.5, half at 0.8 and zero from 1.1; noise of 1
  // either way shifts those distances by 0.35.
  return patch.strength * (1 - smoothstep(0.5, 1.1, patchDistance(p, patch) + 0.35 * edgeNoise));
}

}  // namespace orbelia::tools
