// Night-light weights and the quads of a sphere that carry them.
#include "engine/NightLights.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace orbelia::engine {

float nightLightsWeight(double sunCosZenith) {
  static const double kFadeSine = std::sin(degToRad(kNightLightsFadeDeg));
  const double t = std::clamp(-sunCosZenith / kFadeSine, 0.0, 1.0);
  return static_cast<float>(t * t * (3 - 2 * t));
}

namespace {

bool texelIsBlack(const Image& map, int x, int y) {
  const std::size_t at = (std::size_t(y) * map.width + x) * Image::bytesPerPixel(map.format);
  switch (map.format) {
    case PixelFormat::palette8: {
      const std::uint8_t index = map.pixels[at];
      if (index >= map.palette.size()) return true;
      const PaletteEntry& c = map.palette[index];
      return c.r == 0 && c.g == 0 && c.b == 0;
    }
    case PixelFormat::rgb24:
    case PixelFormat::rgba32:
      return map.pixels[at] == 0 && map.pixels[at + 1] == 0 && map.pixels[at + 2] == 0;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> quadsWithLight(const Image& map, int slices, int stacks) {
  if (slices < 1 || stacks < 1) return {};
  std::vector<std::uint8_t> lit(std::size_t(slices) * stacks, 0);
  const std::size_t texels = std::size_t(map.width) * map.height;
  if (map.width < 1 || map.height < 1 ||
      map.pixels.size() < texels * Image::bytesPerPixel(map.format)) {
    return lit;
  }
  // The texels under each quad, one more all round; columns wrap across the seam.
  for (int i = 0; i < stacks; ++i) {
    const int y0 = std::max(0, int(std::floor(double(i) * map.height / stacks)) - 1);
    const int y1 = std::min(map.height - 1, int(std::ceil(double(i + 1) * map.height / stacks)));
    for (int j = 0; j < slices; ++j) {
      const int x0 = int(std::floor(double(j) * map.width / slices)) - 1;
      const int x1 = int(std::ceil(double(j + 1) * map.width / slices));
      bool any = false;
      for (int y = y0; y <= y1 && !any; ++y) {
        for (int x = x0; x <= x1 && !any; ++x) {
          any = !texelIsBlack(map, (x % map.width + map.width) % map.width, y);
        }
      }
      lit[std::size_t(i) * slices + j] = any ? 1 : 0;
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
    if (run.count > 0) runs.push_back(run);
  }
}

}  // namespace orbelia::engine
