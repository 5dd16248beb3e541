// Real surface maps brought into the scene's layout: turned so that the left edge is east
// longitude 0, and resampled to the size the material library wants. Pure arithmetic, so that
// the unit tests can hold it to its contract without the image files.
#pragma once

#include <cstdint>
#include <vector>

#include "Bmp.h"

namespace orbelia::tools {

// An equirectangular map decoded from its file: north at the top row, east to the right,
// three samples a pixel on the 8-bit scale (0..255; a 16-bit file keeps its fraction).
struct SourceMap {
  int width = 0;
  int height = 0;
  std::vector<double> rgb;

  double at(int x, int y, int channel) const {
    return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + channel];
  }
};

// The same layout at its new size, samples still unrounded.
struct ResampledMap {
  int width = 0;
  int height = 0;
  std::vector<double> rgb;

  double at(int x, int y, int channel) const {
    return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + channel];
  }
};

// Resamples `source`, whose left edge lies at east longitude `sourceLeftEdgeEastDeg`, to
// width x height with its left edge at longitude 0. Every output pixel covers a longitude
// range [x, x + 1) * 360 / width: shrinking averages the source area under it (fractional
// pixels weighted by their share, wrapping across the seam); enlarging interpolates linearly
// between source pixel centres, wrapping east-west and holding the edge rows at the poles.
// Throws std::invalid_argument when one axis shrinks while the other grows, or on empty maps.
ResampledMap resampleMap(const SourceMap& source, int width, int height,
                         double sourceLeftEdgeEastDeg);

// Rounds every sample to the nearest 8-bit value (halves away from zero).
RgbImage toRgb8(const ResampledMap& map);

// A palette image whose index is the pixel's brightness: (299 R + 587 G + 114 B) / 1000,
// rounded. `blackBelow` maps everything dimmer than it to 0 and stretches the rest back to
// 0..255, for maps whose black carries compression noise.
IndexImage toBrightnessIndex(const ResampledMap& map, double blackBelow = 0);

// A 256-entry ramp from black through `tint` (0..1 per channel, its brightness 1) scaled by
// the index: entry i is i * tint, rounded and held within 0..255.
Palette tintedRamp(double r, double g, double b);

// The mean colour of the pixels at least `minBrightness` bright, divided by its own
// brightness: the tint of a ramp that keeps the map's hue. White (1, 1, 1) when none is.
struct Tint {
  double r = 1, g = 1, b = 1;
};
Tint meanTint(const ResampledMap& map, double minBrightness);

}  // namespace orbelia::tools
