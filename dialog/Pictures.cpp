// Decoding the dialog's pictures from the embedded BMP files into PixelBuffers.
#include "dialog/Pictures.h"

#include <algorithm>
#include <string_view>

#include "assets/Assets.h"
#include "engine/Image.h"

namespace orbelia::dialog {
namespace {

// An image that is missing or cannot be decoded gives an empty picture: the dialog then
// shows plain controls instead of failing.
PixelBuffer decodePicture(std::string_view name) {
  const auto image = engine::decodeBmp(assets::findAsset(name));
  if (!image || image->format != engine::PixelFormat::rgb24) return {};
  PixelBuffer picture(image->width, image->height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint8_t* rgb = &image->pixels[i * 3];
    picture.pixels[i] = rgbColour(rgb[0], rgb[1], rgb[2]);
  }
  return picture;
}

}  // namespace

PixelBuffer aboutForeground() { return decodePicture("AboutForeground"); }
PixelBuffer aboutBackground() { return decodePicture("AboutBackground"); }
PixelBuffer configurationPicture() { return decodePicture("ConfigurationPicture"); }

PixelBuffer scalePicture(const PixelBuffer& picture, int width, int height) {
  if (picture.empty() || width <= 0 || height <= 0) return {};
  if (width == picture.width && height == picture.height) return picture;
  PixelBuffer scaled(width, height);
  for (int y = 0; y < height; ++y) {
    // The source rows and columns each target pixel covers (at least one).
    const int y0 = y * picture.height / height;
    const int y1 = std::max(y0 + 1, (y + 1) * picture.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * picture.width / width;
      const int x1 = std::max(x0 + 1, (x + 1) * picture.width / width);
      std::uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Colour c = picture.at(sx, sy);
          r += redOf(c);
          g += greenOf(c);
          b += blueOf(c);
          ++n;
        }
      }
      scaled.at(x, y) = rgbColour(r / n, g / n, b / n);
    }
  }
  return scaled;
}

}  // namespace orbelia::dialog
