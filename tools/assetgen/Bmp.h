// Images in memory and their uncompressed Windows BMP encodings (24-bit, 8-bit palette, 32-bit).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbelia::tools {

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Row 0 is the top row; the writers flip to BMP's bottom-up order.
template <typename Pixel>
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

using RgbImage = Image<Rgb8>;
using RgbaImage = Image<Rgba8>;
using IndexImage = Image<std::uint8_t>;
using Palette = std::array<Rgb8, 256>;

Palette greyPalette();

std::vector<std::uint8_t> encodeBmp24(const RgbImage& image);
std::vector<std::uint8_t> encodeBmp8(const IndexImage& image, const Palette& palette);
// 32-bit BGRA with a BITMAPV4HEADER whose bit-field masks name the alpha byte.
std::vector<std::uint8_t> encodeBmp32(const RgbaImage& image);

// Writes the bytes to the path; throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace orbelia::tools
