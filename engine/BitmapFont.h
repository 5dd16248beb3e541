// A bitmap font read from a glyph atlas: an 8-bit grey image (white glyphs on black, grey =
// coverage) holding consecutive characters in a grid of equal cells, left to right, top down.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Image.h"
#include "engine/RenderCache.h"

namespace orbelia::engine {

struct FontMetrics {
  int cellWidthPx = 8;
  int cellHeightPx = 12;
  int columns = 16;
  int firstChar = 32;
  int charCount = 96;  // characters firstChar .. firstChar + charCount − 1
};

// One character's rectangle on screen (pixels, y down) and in the atlas texture (0..1, t down
// from the atlas's top row).
struct GlyphQuad {
  float leftPx = 0, topPx = 0, rightPx = 0, bottomPx = 0;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

class BitmapFont {
 public:
  BitmapFont(std::shared_ptr<const Image> atlas, const FontMetrics& metrics);

  const FontMetrics& metrics() const { return metrics_; }
  // The atlas as white RGBA with coverage as alpha, padded (not resampled, so glyphs stay
  // sharp) to power-of-two sides.
  const RgbaImage& texture() const { return texture_; }
  // Quads for text with its top-left corner at (leftPx, topPx); fixed advance of one cell,
  // a newline starts the next line one cell lower; characters outside the atlas draw nothing.
  std::vector<GlyphQuad> layout(std::string_view text, float leftPx, float topPx) const;
  // Width in pixels of the text's widest line.
  float textWidthPx(std::string_view text) const;

  RenderCacheSlot& renderCache() const { return renderCache_; }

 private:
  FontMetrics metrics_;
  RgbaImage texture_;
  mutable RenderCacheSlot renderCache_;
};

}  // namespace orbelia::engine
