// Decoder for uncompressed Windows bitmaps held in memory.
#include "engine/Image.h"

#include <bit>

namespace orbelia::engine {
namespace {

// Turns the bytes of a Windows bitmap into an Image whose rows run top to bottom without padding.
// decodeBmp checks the headers, reads the colour masks or the palette, makes sure the pixel rows
// lie within the file, and only then allocates and converts the pixels. Each failure is recorded
// through fail() and returns no image, so a caller never receives a half-decoded one. readU32 and
// readU16 do not check bounds themselves, so the size checks must stay ahead of the reads they
// cover.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kMaxSidePx = 1 << 15;

// Puts the lowest byte first whatever the machine's own byte order or alignment: the bytes 36 00
// 00 00 (hex) give 0x36, which is 54.
std::uint32_t readU32(std::span<const std::uint8_t> b, size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t readU16(std::span<const std::uint8_t> b, size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

// One channel taken out of a 32-bit pixel by its mask (masks of up to 8 bits).
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  // countr_zero(0) is 32, and shifting a 32-bit value that far is undefined, so an empty mask
  // takes shift 0 and yields 0. Mask 0x0000ff00 takes shift 8 and gets 0x33 out of 0x11223344.
  explicit Channel(std::uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0) {}
  std::uint8_t operator()(std::uint32_t pixel) const {
    return std::uint8_t((pixel & mask) >> shift);
  }
};

bool fail(BmpError* error, BmpError code) {
  if (error) *error = code;
  return false;
}

}  // namespace

int Image::bytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::palette8:
      return 1;
    case PixelFormat::rgb24:
      return 3;
    case PixelFormat::rgba32:
      return 4;
  }
  return 0;
}

std::optional<Image> decodeBmp(std::span<const std::uint8_t> file, BmpError* error) {
  if (error) *error = BmpError::none;
  // These 54 bytes cover the fixed-offset header reads below, the last of which ends at byte 49.
  if (file.size() < kFileHeaderSize + kInfoHeaderSize) {
    fail(error, BmpError::truncated);
    return std::nullopt;
  }
  if (file[0] != 'B' || file[1] != 'M') {
    fail(error, BmpError::notBitmap);
    return std::nullopt;
  }
  const std::uint32_t pixelOffset = readU32(file, 10);
  const std::uint32_t headerSize = readU32(file, 14);
  if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > file.size()) {
    fail(error, headerSize < kInfoHeaderSize ? BmpError::unsupportedHeader : BmpError::truncated);
    return std::nullopt;
  }
  const std::int32_t width = std::int32_t(readU32(file, 18));
  const std::int32_t signedHeight = std::int32_t(readU32(file, 22));
  const std::uint16_t bitCount = readU16(file, 28);
  const std::uint32_t compression = readU32(file, 30);
  const std::uint32_t colorsUsed = readU32(file, 46);
  const bool topDown = signedHeight < 0;
  // Widened before the sign change because -2147483648 has no positive counterpart in 32 bits; the
  // range check then rejects it.
  const std::int64_t height = topDown ? -std::int64_t(signedHeight) : signedHeight;
  if (width <= 0 || height <= 0 || width > kMaxSidePx || height > kMaxSidePx) {
    fail(error, BmpError::badDimensions);
    return std::nullopt;
  }
  if (bitCount != 8 && bitCount != 24 && bitCount != 32) {
    fail(error, BmpError::unsupportedBitDepth);
    return std::nullopt;
  }
  if (!(compression == kBiRgb || (compression == kBiBitfields && bitCount == 32))) {
    fail(error, BmpError::unsupportedCompression);
    return std::nullopt;
  }

  // 32-bit pixels are B, G, R, A in memory unless bit fields say otherwise.
  std::uint32_t masks[4] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u};
  if (compression == kBiBitfields) {
    // Byte 54 holds the masks in both layouts: right after a 40-byte header, or as the next fields
    // of a longer one.
    const size_t maskAt = kFileHeaderSize + kInfoHeaderSize;
    const size_t count = headerSize >= 56 ? 4 : 3;  // V3+ headers carry the alpha mask
    if (maskAt + count * 4 > file.size()) {
      fail(error, BmpError::truncated);
      return std::nullopt;
    }
    for (size_t i = 0; i < count; ++i) masks[i] = readU32(file, maskAt + i * 4);
    if (count == 3) masks[3] = 0;
  }

  Image image;
  image.width = width;
  image.height = int(height);
  if (bitCount == 8) {
    image.format = PixelFormat::palette8;
    const size_t paletteAt = kFileHeaderSize + headerSize;
    // A count of 0 stands for the full 256, and larger counts are cut to what an 8-bit index can
    // reach.
    const size_t entries = colorsUsed == 0 ? 256 : std::min<size_t>(colorsUsed, 256);
    if (paletteAt + entries * 4 > file.size()) {
      fail(error, BmpError::truncated);
      return std::nullopt;
    }
    // The palette has 256 entries even when the file supplies fewer, so any pixel byte is a valid
    // index; the rest stay black.
    image.palette.resize(256);
    for (size_t i = 0; i < entries; ++i) {
      const size_t at = paletteAt + i * 4;
      image.palette[i] = {file[at + 2], file[at + 1], file[at]};
    }
  } else {
    image.format = bitCount == 24 ? PixelFormat::rgb24 : PixelFormat::rgba32;
  }

  // File rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
  // = 4 words, so 16 bytes for 15 of data.
  const size_t srcStride = ((size_t(width) * bitCount + 31) / 32) * 4;
  // pixelOffset is tested first, because the unsigned subtraction would wrap round if it lay past
  // the end.
  if (pixelOffset > file.size() || srcStride * size_t(height) > file.size() - pixelOffset) {
    fail(error, BmpError::truncated);
    return std::nullopt;
  }
  const int bpp = Image::bytesPerPixel(image.format);
  image.pixels.resize(size_t(width) * size_t(height) * bpp);
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (int row = 0; row < image.height; ++row) {
    // Bottom-up files store the last row first: with 10 rows, output row 0 comes from stored row
    // 9.
    const int srcRow = topDown ? row : image.height - 1 - row;
    const std::uint8_t* src = file.data() + pixelOffset + size_t(srcRow) * srcStride;
    std::uint8_t* dst = image.pixels.data() + size_t(row) * width * bpp;
    for (int x = 0; x < width; ++x) {
      if (bitCount == 8) {
        dst[x] = src[x];
      } else if (bitCount == 24) {
        dst[x * 3 + 0] = src[x * 3 + 2];
        dst[x * 3 + 1] = src[x * 3 + 1];
        dst[x * 3 + 2] = src[x * 3 + 0];
      } else {
        const std::uint32_t pixel = readU32(std::span(src + x * 4, 4), 0);
        dst[x * 4 + 0] = red(pixel);
        dst[x * 4 + 1] = green(pixel);
        dst[x * 4 + 2] = blue(pixel);
        // With no alpha mask the pixel counts as opaque.
        dst[x * 4 + 3] = masks[3] ? alpha(pixel) : 255;
      }
    }
  }
  return image;
}

}  // namespace orbelia::engine
