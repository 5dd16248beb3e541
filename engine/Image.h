// Decoded images: the pixel layouts the texture preparation accepts, and a decoder for
// uncompressed Windows bitmaps held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orbelia::engine {

enum class PixelFormat {
  palette8,  // one byte per pixel indexing `palette`
  rgb24,     // R, G, B
  rgba32,    // R, G, B, A
};

struct PaletteEntry {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Rows top to bottom, pixels left to right, no padding.
struct Image {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::rgb24;
  std::vector<std::uint8_t> pixels;
  std::vector<PaletteEntry> palette;  // palette8 only

  static int bytesPerPixel(PixelFormat format);
};

// An image converted to RGBA (8 bits per channel), rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4

  const std::uint8_t* pixel(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

enum class BmpError {
  none,
  truncated,
  notBitmap,
  unsupportedHeader,
  unsupportedCompression,
  unsupportedBitDepth,
  badDimensions,
};

// Decodes an uncompressed Windows bitmap (8-bit palette, 24-bit, or 32-bit with alpha in the
// top byte), bottom-up or top-down. On failure returns nothing and sets error.
std::optional<Image> decodeBmp(std::span<const std::uint8_t> file, BmpError* error = nullptr);

}  // namespace orbelia::engine
