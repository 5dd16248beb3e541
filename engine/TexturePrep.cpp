// Texture preparation steps, in the order they are applied.
#include "engine/TexturePrep.h"

#include <algorithm>
#include <cmath>

namespace orbelia::engine {

// Turns a source image into RGBA mipmap levels. prepareTexture chains the steps: toRgba lays out
// four bytes per pixel with no row padding, which the later steps index by; alpha and gamma then
// edit that buffer in place; resampling and halving build new images from it.
RgbaImage toRgba(const Image& image) {
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  const size_t count = size_t(image.width) * size_t(image.height);
  out.pixels.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    std::uint8_t* d = &out.pixels[i * 4];
    switch (image.format) {
      case PixelFormat::palette8: {
        const std::uint8_t index = image.pixels[i];
        // An index past the end of the palette takes a default entry instead of reading out of
        // bounds.
        const PaletteEntry e = index < image.palette.size() ? image.palette[index] : PaletteEntry{};
        d[0] = e.r, d[1] = e.g, d[2] = e.b, d[3] = 255;
        break;
      }
      case PixelFormat::rgb24:
        std::copy_n(&image.pixels[i * 3], 3, d);
        d[3] = 255;
        break;
      case PixelFormat::rgba32:
        std::copy_n(&image.pixels[i * 4], 4, d);
        break;
    }
  }
  return out;
}

void applyImageAlpha(RgbaImage& image, ImageAlpha mode) {
  if (mode == ImageAlpha::tiaDefault) return;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    std::uint8_t* p = &image.pixels[i];
    if (mode == ImageAlpha::tiaLuminance) {
      p[3] = std::uint8_t((int(p[0]) + p[1] + p[2]) / 3);
    } else {
      p[3] = (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 0 : 255;
    }
  }
}

void applyImageGamma(RgbaImage& image, float gamma) {
  // Written as a negated comparison so that a NaN gamma also leaves the image alone.
  if (gamma == 1.0f || !(gamma > 0.0f)) return;
  std::uint8_t table[256];
  for (int c = 0; c < 256; ++c) {
    // A gamma above 1 brightens: with gamma 2, 64 becomes 255 × sqrt(64 / 255) = 127.75, stored as
    // 128. 0 and 255 stay put.
    table[c] = std::uint8_t(std::lround(255.0 * std::pow(c / 255.0, 1.0 / double(gamma))));
  }
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    for (int k = 0; k < 3; ++k) image.pixels[i + k] = table[image.pixels[i + k]];
  }
}

// Doubles from 1 until either bound is reached: 300 gives 512 under a cap of 1024, but 256 under a
// cap of 256. A side of 0 gives 1.
int powerOfTwoSide(int sidePx, int maxPx) {
  int side = 1;
  while (side < sidePx && side < maxPx) side *= 2;
  return side;
}

RgbaImage resampleToPowerOfTwo(const RgbaImage& image, int maxPx) {
  const int w = powerOfTwoSide(image.width, maxPx);
  const int h = powerOfTwoSide(image.height, maxPx);
  if (w == image.width && h == image.height) return image;
  RgbaImage out;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h * 4);
  // Pixel centres map onto pixel centres; edges clamp.
  const double sx = double(image.width) / w;
  const double sy = double(image.height) / h;
  for (int y = 0; y < h; ++y) {
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(image.height - 1));
    const int y0 = int(fy);
    const int y1 = std::min(y0 + 1, image.height - 1);
    const double ty = fy - y0;
    for (int x = 0; x < w; ++x) {
      // Going from 3 pixels to 4, sx is 0.75: x = 1 reads at 0.625, between columns 0 and 1, while
      // x = 0 falls at -0.125 and is clamped to 0.
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(image.width - 1));
      const int x0 = int(fx);
      const int x1 = std::min(x0 + 1, image.width - 1);
      const double tx = fx - x0;
      for (int k = 0; k < 4; ++k) {
        const double top = image.pixel(x0, y0)[k] * (1 - tx) + image.pixel(x1, y0)[k] * tx;
        const double bottom = image.pixel(x0, y1)[k] * (1 - tx) + image.pixel(x1, y1)[k] * tx;
        out.pixels[(size_t(y) * w + x) * 4 + k] =
            std::uint8_t(std::lround(top * (1 - ty) + bottom * ty));
      }
    }
  }
  return out;
}

RgbaImage halveImage(const RgbaImage& image) {
  RgbaImage out;
  out.width = std::max(1, image.width / 2);
  out.height = std::max(1, image.height / 2);
  out.pixels.resize(size_t(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    // When a side is already 1, both indices become 0, so the single row or column is counted
    // twice and the divisor of 4 still holds.
    const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
      for (int k = 0; k < 4; ++k) {
        const int sum = image.pixel(x0, y0)[k] + image.pixel(x1, y0)[k] + image.pixel(x0, y1)[k] +
                        image.pixel(x1, y1)[k];
        // Adding 2 rounds to nearest: a sum of 6 gives 2, where plain division would give 1.
        out.pixels[(size_t(y) * out.width + x) * 4 + k] = std::uint8_t((sum + 2) / 4);
      }
    }
  }
  return out;
}

PreparedTexture prepareTexture(const Image& image, const TexturePrepSettings& settings) {
  RgbaImage rgba = toRgba(image);
  // Alpha is taken from the colours before gamma: a gamma below 1 can round very dark pixels down
  // to 0, and they would then pass the exact black test.
  applyImageAlpha(rgba, settings.imageAlpha);
  applyImageGamma(rgba, settings.imageGamma);
  PreparedTexture prepared;
  prepared.levels.push_back(resampleToPowerOfTwo(rgba, std::max(1, settings.maxTextureSizePx)));
  if (settings.mipmaps) {
    // A base of 8 × 2 is followed by 4 × 1, 2 × 1 and 1 × 1, the shorter side waiting at 1.
    while (prepared.levels.back().width > 1 || prepared.levels.back().height > 1) {
      prepared.levels.push_back(halveImage(prepared.levels.back()));
    }
  }
  return prepared;
}

}  // namespace orbelia::engine
