// Glyph atlas conversion and text layout of the bitmap font.
#include "engine/BitmapFont.h"

#include <algorithm>

#include "engine/TexturePrep.h"

namespace orbelia::engine {

// Turns a grey glyph atlas into a white texture whose alpha is the coverage, then places text by
// plain arithmetic on a grid of equal cells. The constructor fills the texture once; layout relies
// on its padded size for texture coordinates and on the metrics for cells. A null atlas leaves the
// texture width at 0, for which layout returns no quads, while textWidthPx still works from the
// metrics alone.
BitmapFont::BitmapFont(std::shared_ptr<const Image> atlas, const FontMetrics& metrics)
    : metrics_(metrics) {
  if (!atlas) return;
  const RgbaImage grey = toRgba(*atlas);
  texture_.width = powerOfTwoSide(grey.width, 1 << 15);
  texture_.height = powerOfTwoSide(grey.height, 1 << 15);
  // The zero fill leaves the padding to the right and below fully transparent.
  texture_.pixels.assign(size_t(texture_.width) * texture_.height * 4, 0);
  for (int y = 0; y < grey.height; ++y) {
    for (int x = 0; x < grey.width; ++x) {
      const std::uint8_t* g = grey.pixel(x, y);
      std::uint8_t* d = &texture_.pixels[(size_t(y) * texture_.width + x) * 4];
      d[0] = d[1] = d[2] = 255;
      d[3] = std::max({g[0], g[1], g[2]});  // grey: any channel is the coverage
    }
  }
}

std::vector<GlyphQuad> BitmapFont::layout(std::string_view text, float leftPx, float topPx) const {
  std::vector<GlyphQuad> quads;
  if (texture_.width == 0) return quads;
  const FontMetrics& m = metrics_;
  float x = leftPx, y = topPx;
  for (const char ch : text) {
    // Plain char may be signed; without the cast, codes above 127 would turn negative and miss
    // their cells.
    const int code = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      x = leftPx;
      y += float(m.cellHeightPx);
      continue;
    }
    const int index = code - m.firstChar;
    if (index >= 0 && index < m.charCount && code != ' ') {
      // With the default metrics, 'A' (65) has index 33: column 1, row 2, so its cell starts at
      // (8, 24). In a texture 128 texels wide, s0 is 8 / 128 = 0.0625.
      const int cellX = (index % m.columns) * m.cellWidthPx;
      const int cellY = (index / m.columns) * m.cellHeightPx;
      GlyphQuad q;
      q.leftPx = x;
      q.topPx = y;
      q.rightPx = x + float(m.cellWidthPx);
      q.bottomPx = y + float(m.cellHeightPx);
      q.s0 = float(cellX) / float(texture_.width);
      q.s1 = float(cellX + m.cellWidthPx) / float(texture_.width);
      q.t0 = float(cellY) / float(texture_.height);
      q.t1 = float(cellY + m.cellHeightPx) / float(texture_.height);
      quads.push_back(q);
    }
    // Spaces and characters outside the atlas advance too, which keeps columns aligned and agrees
    // with textWidthPx.
    x += float(m.cellWidthPx);
  }
  return quads;
}

float BitmapFont::textWidthPx(std::string_view text) const {
  size_t longest = 0, current = 0;
  for (const char ch : text) {
    // "ab\ncde" counts 2, restarts at 0 and reaches 3, giving 24 pixels with cells 8 wide. A
    // trailing newline adds nothing.
    current = ch == '\n' ? 0 : current + 1;
    longest = std::max(longest, current);
  }
  return float(longest) * float(metrics_.cellWidthPx);
}

}  // namespace orbelia::engine
