// Night-light weights and the quads of a sphere that carry them.
#include "engine/NightLights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Math.h"

namespace orbelia::engine {

// Narrows the night side of a sphere down to the quads that can show light, using three
// conditions: light in the map, darkness at a vertex and visibility from the eye. quadsWithLight
// reads the map through a summed-area table and yields one flag per quad; collectNightQuadRuns
// joins those flags with per-vertex weights and facing, so both need the same slices and stacks.
// The angle functions answer the coarser question for the whole sphere, with quadSpanRad's kind of
// angle as their margin. Nothing but a constant sine is kept between calls.
float nightLightsWeight(double sunCosZenith) {
  static const double kFadeSine = std::sin(degToRad(kNightLightsFadeDeg));
  // The clamp gives 0 by day and 1 in deep night. A cosine of -0.0868 is half the fade sine of
  // 0.1736, so t = 0.5 and the weight is 0.5.
  const double t = std::clamp(-sunCosZenith / kFadeSine, 0.0, 1.0);
  return static_cast<float>(t * t * (3 - 2 * t));
}

namespace {

// Per texel, rows from the top: 1 where the map is not black.
std::vector<std::uint32_t> litTexels(const Image& map) {
  std::vector<std::uint32_t> lit(std::size_t(map.width) * map.height, 0);
  const int bytes = Image::bytesPerPixel(map.format);
  // Indices past the end of a short palette stay unlit.
  bool paletteLit[256] = {};
  for (std::size_t i = 0; i < map.palette.size() && i < 256; ++i) {
    const PaletteEntry& c = map.palette[i];
    paletteLit[i] = c.r != 0 || c.g != 0 || c.b != 0;
  }
  for (std::size_t t = 0; t < lit.size(); ++t) {
    const std::uint8_t* p = &map.pixels[t * bytes];
    lit[t] = map.format == PixelFormat::palette8 ? paletteLit[p[0]] : (p[0] | p[1] | p[2]) != 0;
  }
  return lit;
}

// Summed-area table of the lit texels, (width + 1) x (height + 1) with a zero first row and
// column: sum(x0..x1-1, y0..y1-1) in four lookups.
class LitCounts {
 public:
  // Reads the pixels unchecked, so the caller must first make sure the buffer holds width x height
  // texels.
  explicit LitCounts(const Image& map)
      : width_(map.width), sums_(std::size_t(map.width + 1) * (map.height + 1), 0) {
    const std::vector<std::uint32_t> lit = litTexels(map);
    for (int y = 0; y < map.height; ++y) {
      std::uint32_t row = 0;
      for (int x = 0; x < map.width; ++x) {
        row += lit[std::size_t(y) * map.width + x];
        // The cell above already sums all earlier rows, so adding this row's running total
        // completes the rectangle from the origin.
        at(x + 1, y + 1) = at(x + 1, y) + row;
      }
    }
  }
  // Lit texels in columns x0..x1-1 and rows y0..y1-1 (0 <= x0 <= x1 <= width).
  std::uint32_t count(int x0, int x1, int y0, int y1) const {
    // Unsigned wrap-around in the middle of this sum cancels out, since the final count is never
    // negative.
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
  }

 private:
  std::uint32_t& at(int x, int y) { return sums_[std::size_t(y) * (width_ + 1) + x]; }
  std::uint32_t at(int x, int y) const { return sums_[std::size_t(y) * (width_ + 1) + x]; }
  int width_;
  std::vector<std::uint32_t> sums_;
};

}  // namespace

std::vector<std::uint8_t> quadsWithLight(const Image& map, int slices, int stacks) {
  if (slices < 1 || stacks < 1) return {};
  std::vector<std::uint8_t> lit(std::size_t(slices) * stacks, 0);
  const std::size_t texels = std::size_t(map.width) * map.height;
  // An unusable map gives all-zero flags, one per quad, so the result still has the size
  // collectNightQuadRuns asks for.
  if (map.width < 1 || map.height < 1 ||
      map.pixels.size() < texels * Image::bytesPerPixel(map.format)) {
    return lit;
  }
  const LitCounts counts(map);
  // The texels under each quad, one more all round; columns wrap across the seam.
  for (int i = 0; i < stacks; ++i) {
    const int y0 = std::max(0, int(std::floor(double(i) * map.height / stacks)) - 1);
    const int y1 = std::min(map.height, int(std::ceil(double(i + 1) * map.height / stacks)) + 1);
    for (int j = 0; j < slices; ++j) {
      const int x0 = int(std::floor(double(j) * map.width / slices)) - 1;
      const int x1 = int(std::ceil(double(j + 1) * map.width / slices)) + 1;
      std::uint32_t n = counts.count(std::max(x0, 0), std::min(x1, map.width), y0, y1);
      // In the first slice x0 is -1, so this adds the map's last column. A very narrow map may
      // count a texel twice, which is harmless because only n > 0 matters.
      if (x0 < 0) n += counts.count(map.width + x0, map.width, y0, y1);
      if (x1 > map.width) n += counts.count(0, std::min(x1 - map.width, map.width), y0, y1);
      lit[std::size_t(i) * slices + j] = n > 0 ? 1 : 0;
    }
  }
  return lit;
}

void collectNightQuadRuns(std::span<const float> weights, std::span<const std::uint8_t> facing,
                          std::span<const std::uint8_t> hasLight, int slices, int stacks,
                          std::vector<QuadRun>& runs) {
  runs.clear();
  const auto columns = static_cast<std::size_t>(slices) + 1;
  if (slices < 1 || stacks < 1 || weights.size() < columns * (stacks + 1) ||
      facing.size() < weights.size() || hasLight.size() < std::size_t(slices) * stacks) {
    return;
  }
  for (int i = 0; i < stacks; ++i) {
    const std::size_t upper = static_cast<std::size_t>(i) * columns, lower = upper + columns;
    QuadRun run{i, 0, 0};
    for (int j = 0; j < slices; ++j) {
      bool weighted = false, seen = false;
      // The weighted corner and the seen corner may be different ones.
      for (const std::size_t c : {upper + j, upper + j + 1, lower + j, lower + j + 1}) {
        weighted = weighted || weights[c] > 0;
        seen = seen || facing[c] != 0;
      }
      if (weighted && seen && hasLight[std::size_t(i) * slices + j] != 0) {
        if (run.count == 0) run.firstSlice = j;
        ++run.count;
      } else if (run.count > 0) {
        runs.push_back(run);
        run.count = 0;
      }
    }
    // Closes a run that reaches the last slice; flags 0, 1, 1, 0, 1 give runs (first 1, count 2)
    // and (first 4, count 1).
    if (run.count > 0) runs.push_back(run);
  }
}

double quadSpanRad(int slices, int stacks) {
  return degToRad(std::hypot(360.0 / slices, 180.0 / stacks));
}

double seenReachRad(double radius, double eyeDistance, double quadRad) {
  // Also keeps the ratio below within acos's domain.
  if (eyeDistance <= radius) return std::numbers::pi;  // from inside, everything counts
  return std::min(std::acos(radius / eyeDistance) + quadRad, std::numbers::pi);
}

bool nightMayBeSeen(const Vec3d& sunDirection, const Vec3d& eye, double radius, double quadRad) {
  const double eyeDistance = length(eye);
  if (eyeDistance <= radius) return true;
  // Rounding can push the dot product just past 1, where acos would return NaN.
  const double apart = std::acos(std::clamp(dot(sunDirection, eye / eyeDistance), -1.0, 1.0));
  // The sum is the farthest angle from the Sun that may be seen. At twice the radius with an 8
  // degree quad it is apart + 68 + 8, so night counts once apart exceeds 14 degrees.
  return apart + seenReachRad(radius, eyeDistance, quadRad) + quadRad > std::numbers::pi / 2;
}

}  // namespace orbelia::engine
