// Longitude-latitude map sampling, colours, and the soft regions the procedural maps paint.
#pragma once

#include <functional>
#include <vector>

#include "Bmp.h"
#include "Noise.h"

namespace orbelia::tools {

struct Colour {
  double r = 0, g = 0, b = 0;  // 0..1
};

inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator*(Colour a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Colour mix(Colour a, Colour b, double t);
Colour rgb255(int r, int g, int b);
Rgb8 toRgb8(Colour c);
double smoothstep(double edge0, double edge1, double x);
double clamp01(double x);

// One map pixel: latitude +90 at the top row, longitude 0 at the left edge growing eastwards,
// and the matching point on the unit sphere (longitude 0 on +Z, 90 on +X, north on +Y).
struct SurfacePoint {
  double latDeg;
  double lonDeg;
  Vec3 dir;
};

SurfacePoint surfacePoint(int x, int y, int width, int height);
Vec3 directionOf(double latDeg, double lonDeg);
// Signed difference a - b folded into -180..180.
double wrapDeg(double aDeg, double bDeg);

RgbImage renderMap(int width, int height, const std::function<Colour(const SurfacePoint&)>& shade);

// A soft-edged elliptical region on the sphere, sized in degrees of arc east-west and north-south.
struct Patch {
  double latDeg;
  double lonDeg;
  double halfWidthDeg;
  double halfHeightDeg;
  double strength;  // 0..1, how strongly the region shows
};

// Elliptical distance from the patch's centre: 1 on its nominal outline.
double patchDistance(const SurfacePoint& p, const Patch& patch);

// 0 outside, `strength` well inside; the edge is roughened by `edgeNoise` (-1..1).
double patchWeight(const SurfacePoint& p, const Patch& patch, double edgeNoise);

}  // namespace orbelia::tools
