// BMP encoders: BITMAPFILEHEADER + BITMAPINFOHEADER (or V4 for alpha), bottom-up rows padded to 4
// bytes.
#include "Bmp.h"

#include <fstream>
#include <stdexcept>

namespace orbelia::tools {
namespace {

// Turns images held in memory into complete BMP files as byte vectors, and writes such vectors to
// disk. Each encoder describes its format in a Layout, lets writeHeaders emit the headers, then
// appends the palette if there is one and the pixel rows from the last to the first. All of it
// goes through one ByteWriter in file order, with nothing patched afterwards, so sizes and offsets
// are computed before the first pixel is written.
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
// The 40 bytes of the info header plus 68 more: four masks (16), the colour space (4), end points
// (36) and gamma (12).
constexpr std::uint32_t kV4HeaderBytes = 108;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dpi

// Builds the file in little-endian order by splitting each number with shifts, so the output is
// the same on any host. Wider writes end in u8, and take moves the buffer out, so it comes last.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v & 0xFF));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

std::uint32_t rowStride(int width, int bitsPerPixel) {
  // Rounds the row's bits up to whole 32-bit words. Three pixels of 24 bits are 72 bits: (72 + 31)
  // / 32 is 3 words, so 12 bytes for 9 bytes of pixels.
  return static_cast<std::uint32_t>((width * bitsPerPixel + 31) / 32 * 4);
}

struct Layout {
  int width;
  int height;
  std::uint16_t bitsPerPixel;
  std::uint32_t headerBytes;
  std::uint32_t paletteEntries;
};

void writeHeaders(ByteWriter& out, const Layout& layout) {
  const std::uint32_t imageBytes = rowStride(layout.width, layout.bitsPerPixel) * layout.height;
  // Pixels start after both headers and the palette, at four bytes an entry. For 8-bit images that
  // is 14 + 40 + 4 * 256 = 1078, and the encoder must write exactly that much before its first
  // row.
  const std::uint32_t offset = kFileHeaderBytes + layout.headerBytes + 4 * layout.paletteEntries;
  out.u8('B');
  out.u8('M');
  out.u32(offset + imageBytes);
  out.u32(0);
  out.u32(offset);
  out.u32(layout.headerBytes);
  out.i32(layout.width);
  out.i32(layout.height);  // positive: bottom-up rows
  out.u16(1);
  out.u16(layout.bitsPerPixel);
  out.u32(layout.headerBytes == kV4HeaderBytes ? kBiBitfields : kBiRgb);
  out.u32(imageBytes);
  out.i32(kPixelsPerMetre);
  out.i32(kPixelsPerMetre);
  out.u32(layout.paletteEntries);
  out.u32(0);
  // These fields complete the 108 bytes announced above. The masks match the blue, green, red,
  // alpha byte order that encodeBmp32 writes, once read as a little-endian word.
  if (layout.headerBytes == kV4HeaderBytes) {
    out.u32(0x00FF0000);  // red mask
    out.u32(0x0000FF00);  // green mask
    out.u32(0x000000FF);  // blue mask
    out.u32(0xFF000000);  // alpha mask
    out.u32(kLcsSrgb);
    out.zeros(36 + 12);  // colour-space end points and gamma, unused with sRGB
  }
}

void padRow(ByteWriter& out, std::uint32_t written, std::uint32_t stride) {
  // The subtraction is unsigned, so written must not exceed stride.
  out.zeros(stride - written);
}

}  // namespace

// Maps each index to the grey of the same level, so an IndexImage encoded with it shows its values
// directly as brightness.
Palette greyPalette() {
  Palette p{};
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    p[i] = {v, v, v};
  }
  return p;
}

std::vector<std::uint8_t> encodeBmp24(const RgbImage& image) {
  ByteWriter out;
  writeHeaders(out, {image.width, image.height, 24, kInfoHeaderBytes, 0});
  const std::uint32_t stride = rowStride(image.width, 24);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb8& p = image.at(x, y);
      out.u8(p.b);
      out.u8(p.g);
      out.u8(p.r);
    }
    padRow(out, static_cast<std::uint32_t>(image.width) * 3, stride);
  }
  return out.take();
}

std::vector<std::uint8_t> encodeBmp8(const IndexImage& image, const Palette& palette) {
  ByteWriter out;
  writeHeaders(out, {image.width, image.height, 8, kInfoHeaderBytes, 256});
  // Entries are stored blue first with a fourth byte of zero, which makes up the four bytes an
  // entry that the pixel offset counts on.
  for (const Rgb8& c : palette) {
    out.u8(c.b);
    out.u8(c.g);
    out.u8(c.r);
    out.u8(0);
  }
  const std::uint32_t stride = rowStride(image.width, 8);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) out.u8(image.at(x, y));
    padRow(out, static_cast<std::uint32_t>(image.width), stride);
  }
  return out.take();
}

std::vector<std::uint8_t> encodeBmp32(const RgbaImage& image) {
  ByteWriter out;
  writeHeaders(out, {image.width, image.height, 32, kV4HeaderBytes, 0});
  // No padding is needed here: four bytes a pixel always end a row on a 4-byte boundary.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgba8& p = image.at(x, y);
      out.u8(p.b);
      out.u8(p.g);
      out.u8(p.r);
      out.u8(p.a);
    }
  }
  return out.take();
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state that the write does not clear, so this one
  // check covers both.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace orbelia::tools
