// Turning and resampling of real maps: area averages when shrinking, linear interpolation when
// enlarging, east-west always wrapping across the seam.
#include "MapResample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orbelia::tools {
namespace {

// Turns a decoded map to start at longitude 0, resizes it and converts it to 8-bit pixels.
// resampleMap finds the starting column, then fills every output pixel by areaAverage or by
// interpolate, one choice for the whole map. Samples stay doubles until toRgb8 or
// toBrightnessIndex rounds them, so rounding happens once. For indexed maps, meanTint supplies the
// hue that tintedRamp spreads over the palette; it shares this brightness with toBrightnessIndex,
// so index and ramp agree.
double brightness(double r, double g, double b) { return (299 * r + 587 * g + 114 * b) / 1000; }

// The source column (fractional) at which the output's longitude 0 lies.
double sourceColumnOfLongitudeZero(const SourceMap& source, double leftEdgeEastDeg) {
  // Measured eastward from the left edge, in turns; floor below brings it into one turn. A left
  // edge at -180 gives 0.5, column 256 of 512; one at 90 gives -0.25, hence 0.75 and column 384.
  const double turns = -leftEdgeEastDeg / 360.0;
  const double column = (turns - std::floor(turns)) * source.width;
  // For a tiny positive edge the fraction can round up to a full turn, which is column 0 again.
  return column >= source.width ? 0.0 : column;
}

int wrapColumn(long long x, int width) {
  // The remainder takes the sign of x: -1 % 512 is -1, which becomes column 511.
  const long long m = x % width;
  return static_cast<int>(m < 0 ? m + width : m);
}

// Mean of the source area [x0, x1) x [y0, y1), columns wrapping, each pixel weighted by the
// share of it inside the area.
void areaAverage(const SourceMap& src, double x0, double x1, double y0, double y1, double out[3]) {
  double sum[3] = {0, 0, 0};
  double weight = 0;
  // The height test stops a y1 that rounding pushed just past the last row; rows do not wrap.
  for (int sy = static_cast<int>(std::floor(y0)); sy < y1 && sy < src.height; ++sy) {
    const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
    for (long long sx = static_cast<long long>(std::floor(x0)); sx < x1; ++sx) {
      // Overlap of column sx with the area: for [1.5, 3) column 1 counts 0.5 and column 2 counts
      // 1.
      const double wx =
          std::min<double>(static_cast<double>(sx + 1), x1) - std::max<double>(double(sx), x0);
      const double w = wx * wy;
      const int column = wrapColumn(sx, src.width);
      for (int ch = 0; ch < 3; ++ch) sum[ch] += w * src.at(column, sy, ch);
      weight += w;
    }
  }
  // Divides by the weight really gathered, so an area cut off at the last row still gives a true
  // mean.
  for (int ch = 0; ch < 3; ++ch) out[ch] = sum[ch] / weight;
}

// Linear interpolation at the source point (u, v) in pixel units, pixel centres at +0.5.
void interpolate(const SourceMap& src, double u, double v, double out[3]) {
  // fx may go below 0, since columns wrap, while fy is held between the first and last row
  // centres. With u = 0.25, fx is -0.25: a quarter of the last column and three quarters of column
  // 0.
  const double fx = u - 0.5, fy = std::clamp(v - 0.5, 0.0, double(src.height - 1));
  const double x0 = std::floor(fx), y0 = std::floor(fy);
  const double tx = fx - x0, ty = fy - y0;
  const int xa = wrapColumn(static_cast<long long>(x0), src.width);
  const int xb = wrapColumn(static_cast<long long>(x0) + 1, src.width);
  const int ya = static_cast<int>(y0), yb = std::min(ya + 1, src.height - 1);
  for (int ch = 0; ch < 3; ++ch) {
    const double top = src.at(xa, ya, ch) * (1 - tx) + src.at(xb, ya, ch) * tx;
    const double bottom = src.at(xa, yb, ch) * (1 - tx) + src.at(xb, yb, ch) * tx;
    out[ch] = top * (1 - ty) + bottom * ty;
  }
}

}  // namespace

ResampledMap resampleMap(const SourceMap& source, int width, int height,
                         double sourceLeftEdgeEastDeg) {
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) {
    throw std::invalid_argument("resampleMap: empty map");
  }
  const double sx = static_cast<double>(source.width) / width;
  const double sy = static_cast<double>(source.height) / height;
  // Source pixels per output pixel: 1024 to 512 gives 2 and averages, 512 to 1024 gives 0.5 and
  // interpolates. Equal sizes count as shrinking.
  const bool shrinking = sx >= 1 && sy >= 1;
  if (!shrinking && (sx > 1 || sy > 1)) {
    throw std::invalid_argument("resampleMap: one axis shrinks while the other grows");
  }
  const double zero = sourceColumnOfLongitudeZero(source, sourceLeftEdgeEastDeg);
  ResampledMap out{width, height,
                   std::vector<double>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double* pixel = &out.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      if (shrinking) {
        // A pixel's right edge is computed just as its neighbour's left edge, so the areas meet
        // without gap or overlap.
        areaAverage(source, zero + x * sx, zero + (x + 1) * sx, y * sy, (y + 1) * sy, pixel);
      } else {
        // Samples at the output pixel's centre, hence the half.
        interpolate(source, zero + (x + 0.5) * sx, (y + 0.5) * sy, pixel);
      }
    }
  }
  return out;
}

RgbImage toRgb8(const ResampledMap& map) {
  RgbImage image(map.width, map.height);
  auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
  };
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      image.at(x, y) = {byte(map.at(x, y, 0)), byte(map.at(x, y, 1)), byte(map.at(x, y, 2))};
    }
  }
  return image;
}

IndexImage toBrightnessIndex(const ResampledMap& map, double blackBelow) {
  IndexImage image(map.width, map.height);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const double v = brightness(map.at(x, y, 0), map.at(x, y, 1), map.at(x, y, 2));
      // With blackBelow at 4, a brightness of 4 gives 0, 129.5 gives 127.5 and so index 128, and
      // 255 stays 255. blackBelow must be under 255, or the divisor reaches zero.
      const double lifted = std::clamp((v - blackBelow) * 255.0 / (255.0 - blackBelow), 0.0, 255.0);
      image.at(x, y) = static_cast<std::uint8_t>(std::lround(lifted));
    }
  }
  return image;
}

Palette tintedRamp(double r, double g, double b) {
  Palette palette{};
  auto channel = [](int i, double t) {
    // A tint channel can exceed 1, so bright entries may saturate: 200 * 1.5 is held at 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(i * t, 0.0, 255.0)));
  };
  for (int i = 0; i < 256; ++i) palette[i] = {channel(i, r), channel(i, g), channel(i, b)};
  return palette;
}

Tint meanTint(const ResampledMap& map, double minBrightness) {
  double sum[3] = {0, 0, 0};
  for (std::size_t i = 0; i + 2 < map.rgb.size(); i += 3) {
    if (brightness(map.rgb[i], map.rgb[i + 1], map.rgb[i + 2]) < minBrightness) continue;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += map.rgb[i + ch];
  }
  // The pixel count cancels out, so sums do as well as means. Sums of 200, 100, 50 have brightness
  // 124.2 and give a red tint of about 1.61.
  const double total = brightness(sum[0], sum[1], sum[2]);
  // Reached when no pixel qualifies or all are black; the default Tint is white, and the division
  // by zero is avoided.
  if (total <= 0) return {};
  return {sum[0] / total, sum[1] / total, sum[2] / total};
}

}  // namespace orbelia::tools
