// What the renderer takes from the GL implementation's own description.
#include "engine/GlCapabilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/GlDescription.h"

namespace orbelia::engine {
namespace {

// "2.1 Mesa 22.3.6", "4.5 (Compatibility Profile) ...", "1.1.0": the major version.
int majorVersion(const char* version) {
  int major = 0;
  // Text that does not start with a number gives 0, as a null pointer does, so callers treat the
  // version as below any they require.
  return version != nullptr && std::sscanf(version, "%d", &major) == 1 ? major : 0;
}

}  // namespace

bool useAnisotropicFiltering(const char* extensions, const char* renderer) {
  // Both conditions are needed: a software renderer may offer the extension, but the extra texture
  // samples would then fall on the CPU.
  return platform::hasExtension(extensions, "GL_EXT_texture_filter_anisotropic") &&
         !platform::isSoftwareRenderer(renderer);
}

SmoothPointProbe readSmoothPointProbe(const std::uint8_t* rgba) {
  if (rgba == nullptr) return SmoothPointProbe::unknown;
  auto red = [rgba](int x, int y) { return int(rgba[(y * kProbeBlockPx + x) * 4]); };
  const int centre = kProbeBlockPx / 2;
  // The point's centre lies where four pixels meet; two diagonal ones are tested. If they are
  // dark, no point was drawn, and its dark corners would otherwise pass for a round one.
  if (red(centre, centre) < 128 || red(centre - 1, centre - 1) < 128) {
    return SmoothPointProbe::unknown;
  }
  // The corner pixels of the point's square lie outside its disc.
  const int lo = centre - kProbePointPx / 2, hi = centre + kProbePointPx / 2 - 1;
  const int corners[] = {red(lo, lo), red(hi, lo), red(lo, hi), red(hi, hi)};
  const bool square =
      std::all_of(std::begin(corners), std::end(corners), [](int c) { return c >= 128; });
  const bool round =
      std::all_of(std::begin(corners), std::end(corners), [](int c) { return c < 128; });
  // Mixed corners, some lit and some dark, prove neither shape and give unknown.
  return square ? SmoothPointProbe::square
                : (round ? SmoothPointProbe::round : SmoothPointProbe::unknown);
}

RoundPoints chooseRoundPoints(SmoothPointProbe probe, float smoothPointMaxPx,
                              const GlDescription& gl) {
  const bool sprites =
      majorVersion(gl.version) >= 2 || platform::hasExtension(gl.extensions, "GL_ARB_point_sprite");
  // On llvmpipe sprites win whatever the probe found, so this test must precede the smooth one.
  if (sprites && gl.renderer != nullptr && std::strstr(gl.renderer, "llvmpipe")) {
    return RoundPoints::sprites;
  }
  // Only a proven square rules smooth points out; an unknown probe still passes if the size range
  // reaches kProbePointPx.
  const bool smoothUsable = probe != SmoothPointProbe::square && smoothPointMaxPx >= kProbePointPx;
  if (smoothUsable) return RoundPoints::smooth;
  // Without sprites smooth is the last resort, even if its points come out square.
  return sprites ? RoundPoints::sprites : RoundPoints::smooth;
}

std::vector<std::uint8_t> roundPointCoverage(int sizePx) {
  // A zero or negative size gives an empty vector, and the loops below do not run.
  std::vector<std::uint8_t> alpha(std::size_t(std::max(sizePx, 0)) * std::max(sizePx, 0));
  constexpr int kSamples = 4;  // per side of a texel
  const double radius = sizePx / 2.0;
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double dx = x + (sx + 0.5) / kSamples - radius;
          const double dy = y + (sy + 0.5) / kSamples - radius;
          // Counts the 16 sample points of a texel that lie in the disc. For sizePx 2 the radius
          // is 1, and 13 of the first texel's samples are inside: 255 × 13 / 16 rounds to 207.
          inside += dx * dx + dy * dy <= radius * radius;
        }
      }
      alpha[std::size_t(y) * sizePx + x] =
          std::uint8_t(std::lround(255.0 * inside / (kSamples * kSamples)));
    }
  }
  return alpha;
}

SmoothLine smoothLineFor(float widthPx, float minWidthPx, float maxWidthPx) {
  // The negated comparisons also catch NaN, which fails every comparison. Without a usable range
  // the width passes through unchanged.
  if (!(widthPx > 0) || !(minWidthPx > 0) || !(maxWidthPx >= minWidthPx)) return {widthPx, 1};
  if (widthPx < minWidthPx) return {minWidthPx, widthPx / minWidthPx};
  return {std::min(widthPx, maxWidthPx), 1};
}

}  // namespace orbelia::engine
