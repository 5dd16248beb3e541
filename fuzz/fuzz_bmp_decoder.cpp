// The bitmap decoder: any bytes decode to a consistent image or to an error, never a fault.
// A decoded image written back as a bitmap of its own format decodes to the same image.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/Image.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace orbelia::engine;
using orbelia::fuzz::check;
using Bytes = std::vector<std::uint8_t>;

// Stores v lowest byte first, the byte order of a bitmap's fields, whatever the host's own order
// is: 40 becomes 28 00 00 00 in hexadecimal. The caller must leave room for four bytes from `at`.
void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// An uncompressed bitmap of the image's own format: 8-bit with its 256 palette entries,
// 24-bit B, G, R, or 32-bit B, G, R, A; bottom-up unless topDown.
Bytes encodeBmp(const Image& image, bool topDown) {
  const int bitCount = Image::bytesPerPixel(image.format) * 8;
  // A bitmap's rows are padded to whole groups of 4 bytes. Three pixels at 24 bits are 72 bits:
  // (72 + 31) / 32 = 3 groups, so 12 bytes for 9 of pixels.
  const std::size_t stride = ((std::size_t(image.width) * bitCount + 31) / 32) * 4;
  const std::size_t paletteBytes = image.format == PixelFormat::palette8 ? 256 * 4 : 0;
  const std::size_t offset = 14 + 40 + paletteBytes;
  // The zero fill already supplies the compression field (0 is uncompressed), the unused fourth
  // byte of each palette entry and the row padding, so just the other fields are written below.
  Bytes b(offset + stride * image.height, 0);
  b[0] = 'B', b[1] = 'M';
  putU32(b, 2, std::uint32_t(b.size()));
  putU32(b, 10, std::uint32_t(offset));
  putU32(b, 14, 40);
  putU32(b, 18, std::uint32_t(image.width));
  // A negative height, stored in two's complement, is how a bitmap says that its first row is the
  // top one.
  putU32(b, 22, std::uint32_t(topDown ? -image.height : image.height));
  b[26] = 1;
  b[28] = std::uint8_t(bitCount);
  for (std::size_t i = 0; i < image.palette.size() && paletteBytes; ++i) {
    b[54 + i * 4] = image.palette[i].b;
    b[54 + i * 4 + 1] = image.palette[i].g;
    b[54 + i * 4 + 2] = image.palette[i].r;
  }
  const int bpp = bitCount / 8;
  for (int row = 0; row < image.height; ++row) {
    // Bottom-up, image row 0 of a 3-row image lands in file row 2.
    const int fileRow = topDown ? row : image.height - 1 - row;
    const std::uint8_t* src = image.pixels.data() + std::size_t(row) * image.width * bpp;
    std::uint8_t* dst = b.data() + offset + std::size_t(fileRow) * stride;
    for (int x = 0; x < image.width; ++x) {
      if (bpp == 1) {
        dst[x] = src[x];
      } else {
        // The image keeps red first and the file blue first, so bytes 0 and 2 trade places and
        // green stays.
        dst[x * bpp] = src[x * bpp + 2];
        dst[x * bpp + 1] = src[x * bpp + 1];
        dst[x * bpp + 2] = src[x * bpp];
        if (bpp == 4) dst[x * 4 + 3] = src[x * 4 + 3];
      }
    }
  }
  return b;
}

// The sizes are compared as well as the pixels, because a 4 × 1 and a 2 × 2 image can hold
// identical bytes.
bool sameImage(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.format == b.format &&
         a.pixels == b.pixels && a.palette == b.palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BmpError error = BmpError::none;
  const std::optional<Image> image = decodeBmp(std::span(data, size), &error);
  if (!image) {
    check(error != BmpError::none, "a failed decode gave no error");
    return 0;
  }
  check(error == BmpError::none, "a decoded image came with an error");
  check(image->width > 0 && image->height > 0, "a decoded image without pixels");
  const std::size_t bpp = std::size_t(Image::bytesPerPixel(image->format));
  // This has to hold before encodeBmp runs, which reads width × height × bpp bytes through a bare
  // pointer. The factors are widened first so that the product is not computed in int.
  check(image->pixels.size() == std::size_t(image->width) * std::size_t(image->height) * bpp,
        "a decoded image whose pixels do not fill it");
  check(image->format == PixelFormat::palette8 ? image->palette.size() == 256
                                               : image->palette.empty(),
        "a decoded image with the wrong palette");
  for (const bool topDown : {false, true}) {
    const Bytes again = encodeBmp(*image, topDown);
    const std::optional<Image> decoded = decodeBmp(again);
    check(decoded && sameImage(*decoded, *image), "a re-encoded image decodes different");
  }
  return 0;
}
