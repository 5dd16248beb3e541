// The night lights of a body (the Earth's cities): how strongly they show at a point of its
// surface, and which quads of its sphere mesh a pass over the night side has to draw.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Image.h"
#include "engine/Math.h"

namespace orbelia::engine {

// The lights fade in while the Sun sinks from the horizon to this far below it: dusk.
inline constexpr double kNightLightsFadeDeg = 10;

// How strongly the lights show (0 to 1) where the cosine of the Sun's angle from the local
// zenith is `sunCosZenith`: 0 wherever the Sun is up, 1 once it is kNightLightsFadeDeg below
// the horizon, a smooth step between (taken on the sine of the Sun's height, which over ten
// degrees is the height itself within half a percent).
float nightLightsWeight(double sunCosZenith);

// A run of quads in one stack of a sphere mesh: slices firstSlice .. firstSlice + count - 1.
struct QuadRun {
  int stack = 0;
  int firstSlice = 0;
  int count = 0;
  friend bool operator==(const QuadRun&, const QuadRun&) = default;
};

// For each quad of a sphere of `stacks` x `slices` (row-major from the north pole), whether
// the night map, laid on it as the sphere lays its texture (longitude 0 at the left edge,
// north at the top), has a texel that is not black within the quad or one texel around it,
// where filtering still spreads it: a quad over dark sea need not be drawn.
std::vector<std::uint8_t> quadsWithLight(const Image& map, int slices, int stacks);

// The quads worth drawing of a sphere of `stacks` x `slices` quads whose vertices (row-major
// from the north pole, (stacks + 1) x (slices + 1), the last column repeating the first
// longitude) carry `weights` and `facing` (non-zero: the vertex may be seen from the eye): a
// quad is drawn when it has light (`hasLight`, one flag a quad) and one of its corners has a weight
// above 0 and one faces the eye. Runs follow each other in stack order, each as long as the
// drawn quads beside each other allow.
void collectNightQuadRuns(std::span<const float> weights, std::span<const std::uint8_t> facing,
                          std::span<const std::uint8_t> hasLight, int slices, int stacks,
                          std::vector<QuadRun>& runs);

// The largest angle a quad of a sphere of `stacks` x `slices` spans, its diagonal at the
// equator, in radians.
double quadSpanRad(int slices, int stacks);

// How far from the point below the eye a vertex may lie and still count as seen (radians):
// the eye sees the surface up to the horizon, acos(r / d) away; a flat quad may still face it
// while all its corners lie beyond the horizon, by up to its own span quadRad.
double seenReachRad(double radius, double eyeDistance, double quadRad);

// Whether any of the night (where the Sun, along the unit sunDirection, is below the horizon)
// of a sphere of `radius` about the origin may be seen from `eye`, one quad's span more for
// the corners a drawn quad joins: the whole day side costs no more.
bool nightMayBeSeen(const Vec3d& sunDirection, const Vec3d& eye, double radius, double quadRad);

}  // namespace orbelia::engine
