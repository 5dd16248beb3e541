// Off-screen pixel buffers and the five block-transfer raster operations the credits
// scroller composes its frames with. Portable, so the composition is tested everywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Rect.h"

namespace orbelia::dialog {

// A colour as 0x00RRGGBB; the top byte is always 0.
using Colour = std::uint32_t;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

// The one place the layout is spelt out: red, green and blue in, and out again.
constexpr Colour rgbColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}
constexpr std::uint32_t redOf(Colour c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t greenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t blueOf(Colour c) { return c & 0xFF; }

// Rows top to bottom, no padding.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;

  PixelBuffer() = default;
  PixelBuffer(int w, int h, Colour fill = kBlack);
  bool empty() const { return width <= 0 || height <= 0; }
  Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Changes the height and keeps the width; rows that remain keep their content.
  void setHeight(int h);
  friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;
};

// The standard raster operations, destination D and source S, bit by bit.
enum class RasterOp {
  srcCopy,     // D = S
  notSrcCopy,  // D = NOT S
  srcAnd,      // D = D AND S
  srcErase,    // D = S AND NOT D
  srcPaint,    // D = D OR S
};

Colour applyRasterOp(RasterOp op, Colour destination, Colour source);

// Fills the part of rect that lies inside the buffer.
void fillRect(PixelBuffer& buffer, const platform::Rect& rect, Colour colour);

// Block transfer of equally sized rectangles (the smaller size where they differ). Pixels
// whose destination or source lies outside its buffer are skipped; source and destination
// may be the same buffer, also overlapping.
void copyRect(PixelBuffer& destination, const platform::Rect& destinationRect,
              const PixelBuffer& source, const platform::Rect& sourceRect, RasterOp op);

}  // namespace orbelia::dialog
