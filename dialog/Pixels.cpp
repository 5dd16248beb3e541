// Fills and block transfers on PixelBuffer, clipped to both buffers.
#include "dialog/Pixels.h"

#include <algorithm>

namespace orbelia::dialog {

PixelBuffer::PixelBuffer(int w, int h, Colour fill)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * height, fill) {}

void PixelBuffer::setHeight(int h) {
  height = std::max(h, 0);
  pixels.resize(static_cast<std::size_t>(width) * height, kBlack);
}

Colour applyRasterOp(RasterOp op, Colour destination, Colour source) {
  switch (op) {
    case RasterOp::srcCopy:
      return source;
    case RasterOp::notSrcCopy:
      return ~source & kWhite;
    case RasterOp::srcAnd:
      return destination & source;
    case RasterOp::srcErase:
      return source & ~destination & kWhite;
    case RasterOp::srcPaint:
      return destination | source;
  }
  return destination;
}

void fillRect(PixelBuffer& buffer, const platform::Rect& rect, Colour colour) {
  const int left = std::max(rect.left, 0), right = std::min(rect.right, buffer.width);
  const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, buffer.height);
  // Nothing of the rectangle inside (a buffer without columns, say): no pixel to address.
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    std::fill(&buffer.at(left, y), &buffer.at(left, y) + (right - left), colour);
  }
}

void copyRect(PixelBuffer& destination, const platform::Rect& destinationRect,
              const PixelBuffer& source, const platform::Rect& sourceRect, RasterOp op) {
  const int width = std::min(destinationRect.width(), sourceRect.width());
  const int height = std::min(destinationRect.height(), sourceRect.height());
  if (width <= 0 || height <= 0) return;
  // Offsets into the rectangles that keep both ends inside their buffers.
  const int dx = destinationRect.left, dy = destinationRect.top;
  const int sx = sourceRect.left, sy = sourceRect.top;
  const int x0 = std::max({0, -dx, -sx});
  const int x1 = std::min({width, destination.width - dx, source.width - sx});
  const int y0 = std::max({0, -dy, -sy});
  const int y1 = std::min({height, destination.height - dy, source.height - sy});
  if (x0 >= x1 || y0 >= y1) return;
  // Copying within one buffer reads every source row before it can be overwritten.
  const PixelBuffer* from = &source;
  PixelBuffer copy;
  if (&source == &destination) {
    copy = source;
    from = &copy;
  }
  for (int y = y0; y < y1; ++y) {
    const Colour* in = &from->pixels[static_cast<std::size_t>(sy + y) * from->width + sx + x0];
    Colour* out = &destination.at(dx + x0, dy + y);
    for (int x = 0; x < x1 - x0; ++x) out[x] = applyRasterOp(op, out[x], in[x]);
  }
}

}  // namespace orbelia::dialog
