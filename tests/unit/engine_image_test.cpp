// Bitmap decoding, texture preparation (ImageAlpha, ImageGamma, power-of-two resampling,
// mipmaps) and the bitmap font's atlas and layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Image.h"
#include "engine/TexturePrep.h"

namespace orbelia::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putU32(Bytes& b, size_t at, std::uint32_t v) {
  // Lowest byte first, as the bitmap format stores its numbers: 40 becomes 40, 0, 0, 0. An offset
  // past the end throws through at() and does not write outside the buffer.
  for (int i = 0; i < 4; ++i) b.at(at + i) = std::uint8_t(v >> (8 * i));
}
void putU16(Bytes& b, size_t at, std::uint16_t v) {
  b.at(at) = std::uint8_t(v);
  b.at(at + 1) = std::uint8_t(v >> 8);
}

// Writes a minimal uncompressed bitmap; rowsTopDown holds the file's pixel bytes per row in
// picture order (top row first), already in the file's byte order (B, G, R[, A] or indices).
Bytes makeBmp(int width, int height, int bitCount, bool topDown,
              const std::vector<Bytes>& rowsTopDown,
              const std::vector<PaletteEntry>& palette = {}) {
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which round up to 3
  // words, or 12 bytes.
  const size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
  const size_t paletteBytes = palette.size() * 4;
  // The file header takes 14 bytes and the info header 40, so a palette starts at byte 54 and the
  // pixels follow it.
  const size_t offset = 14 + 40 + paletteBytes;
  // Zero filling also settles what is not written below: compression 0 (none), the row padding and
  // the fourth byte of palette entries.
  Bytes b(offset + stride * height, 0);
  b[0] = 'B', b[1] = 'M';
  putU32(b, 2, std::uint32_t(b.size()));
  putU32(b, 10, std::uint32_t(offset));
  putU32(b, 14, 40);
  putU32(b, 18, std::uint32_t(width));
  // A negative height marks rows stored top first. The conversion to unsigned keeps its two's
  // complement bits, which a reader takes back as a signed number.
  putU32(b, 22, std::uint32_t(topDown ? -height : height));
  putU16(b, 26, 1);
  putU16(b, 28, std::uint16_t(bitCount));
  putU32(b, 46, std::uint32_t(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) {
    b[54 + i * 4 + 0] = palette[i].b, b[54 + i * 4 + 1] = palette[i].g,
                   b[54 + i * 4 + 2] = palette[i].r;
  }
  for (int row = 0; row < height; ++row) {
    // Bottom-up files begin with the picture's last row: in a picture of two rows, row 0 goes to
    // file row 1.
    const int fileRow = topDown ? row : height - 1 - row;
    // A row must fit in the stride, padding included; a longer one would run into the next row or
    // past the buffer.
    std::copy(rowsTopDown[row].begin(), rowsTopDown[row].end(),
              b.begin() + offset + fileRow * stride);
  }
  return b;
}

TEST(DecodeBmp, TwentyFourBitBottomUpWithRowPadding) {
  // 3 pixels a row: 9 bytes padded to 12 in the file.
  const Bytes bmp =
      makeBmp(3, 2, 24, false, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
  // Starts at a value other than the expected one, so the check for none below proves that a
  // successful decode writes the result too.
  BmpError error = BmpError::truncated;
  const auto image = decodeBmp(bmp, &error);
  ASSERT_TRUE(image) << int(error);
  EXPECT_EQ(error, BmpError::none);
  EXPECT_EQ(image->format, PixelFormat::rgb24);
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  const Bytes expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 3, 2, 1, 6, 5, 4, 9, 8, 7};
  EXPECT_EQ(image->pixels, expected) << "top row first, R G B";
}

TEST(DecodeBmp, ThirtyTwoBitTopDownKeepsAlpha) {
  // Eight bytes fill the stride exactly, so there is no padding here. The second pixel's alpha of
  // 0 must survive and not be taken for an unused byte.
  const Bytes bmp = makeBmp(2, 1, 32, true, {{10, 20, 30, 40, 50, 60, 70, 0}});
  const auto image = decodeBmp(bmp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format, PixelFormat::rgba32);
  const Bytes expected = {30, 20, 10, 40, 70, 60, 50, 0};
  EXPECT_EQ(image->pixels, expected);
}

TEST(DecodeBmp, EightBitPaletteIndicesAndColours) {
  const std::vector<PaletteEntry> palette = {{0, 0, 0}, {200, 100, 50}, {255, 255, 255}};
  const Bytes bmp = makeBmp(2, 2, 8, false, {{1, 2}, {0, 1}}, palette);
  const auto image = decodeBmp(bmp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format, PixelFormat::palette8);
  // Two indices a row are padded to four bytes in the file; the decoded rows are packed without
  // that padding.
  EXPECT_EQ(image->pixels, (Bytes{1, 2, 0, 1}));
  EXPECT_EQ(image->palette[1], (PaletteEntry{200, 100, 50}));
  const RgbaImage rgba = toRgba(*image);
  EXPECT_EQ(Bytes(rgba.pixel(0, 0), rgba.pixel(0, 0) + 4), (Bytes{200, 100, 50, 255}));
}

TEST(DecodeBmp, RejectsBrokenFiles) {
  // The starting point for the broken copies, each changed in one respect so that its error has a
  // single cause. Rows of 6 bytes are padded to 8, which makes the file 54 + 16 = 70 bytes long.
  const Bytes good = makeBmp(2, 2, 24, false, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
  struct Case {
    const char* what;
    Bytes file;
    BmpError expected;
  };
  Bytes notBm = good;
  notBm[0] = 'X';
  Bytes cut = good;
  // The byte removed is padding of the last stored row, not colour. The file must still be
  // reported as truncated.
  cut.resize(good.size() - 1);
  Bytes rle = good;
  putU32(rle, 30, 1);
  Bytes depth16 = good;
  putU16(depth16, 28, 16);
  Bytes zeroWidth = good;
  putU32(zeroWidth, 18, 0);
  const Case cases[] = {
      {"not a bitmap", notBm, BmpError::notBitmap},
      {"pixels cut short", cut, BmpError::truncated},
      {"header only", Bytes(good.begin(), good.begin() + 20), BmpError::truncated},
      {"RLE", rle, BmpError::unsupportedCompression},
      {"16-bit", depth16, BmpError::unsupportedBitDepth},
      {"zero width", zeroWidth, BmpError::badDimensions},
  };
  for (const Case& c : cases) {
    // Reset for each case, so an error left by the previous one cannot pass for this one's.
    BmpError error = BmpError::none;
    EXPECT_FALSE(decodeBmp(c.file, &error)) << c.what;
    EXPECT_EQ(error, c.expected) << c.what;
  }
}

Image rgbImage(int width, int height, const Bytes& pixels) {
  // Pixels must hold width × height × 3 bytes with no row padding; the palette stays empty because
  // this format has no use for one.
  return Image{width, height, PixelFormat::rgb24, pixels, {}};
}

TEST(TexturePrep, LuminanceAlphaIsTheIntegerMeanOfTheChannels) {
  RgbaImage image = toRgba(rgbImage(3, 1, {255, 255, 255, 10, 20, 31, 0, 0, 0}));
  applyImageAlpha(image, ImageAlpha::tiaLuminance);
  EXPECT_EQ(image.pixel(0, 0)[3], 255);
  EXPECT_EQ(image.pixel(1, 0)[3], 20) << "(10 + 20 + 31) / 3 rounds down";
  EXPECT_EQ(image.pixel(2, 0)[3], 0);
  EXPECT_EQ(image.pixel(1, 0)[0], 10) << "colour untouched";
}

TEST(TexturePrep, SuperBlackTransparentOnlyForExactBlack) {
  RgbaImage image = toRgba(rgbImage(3, 1, {0, 0, 0, 1, 0, 0, 0, 0, 1}));
  applyImageAlpha(image, ImageAlpha::tiaSuperBlackTransparent);
  EXPECT_EQ(image.pixel(0, 0)[3], 0) << "exact black";
  EXPECT_EQ(image.pixel(1, 0)[3], 255) << "(1, 0, 0) stays opaque";
  EXPECT_EQ(image.pixel(2, 0)[3], 255) << "(0, 0, 1) stays opaque";
}

TEST(TexturePrep, DefaultAlphaKeepsThirtyTwoBitAlphaAndMakesOthersOpaque) {
  const Image withAlpha{1, 1, PixelFormat::rgba32, {9, 8, 7, 77}, {}};
  RgbaImage a = toRgba(withAlpha);
  applyImageAlpha(a, ImageAlpha::tiaDefault);
  EXPECT_EQ(a.pixel(0, 0)[3], 77);
  // No alpha step runs here: the conversion itself already makes pixels without alpha opaque,
  // black included.
  EXPECT_EQ(toRgba(rgbImage(1, 1, {0, 0, 0})).pixel(0, 0)[3], 255);
}

TEST(TexturePrep, GammaTwoRaisesToTheHalfPowerRounded) {
  struct Case {
    std::uint8_t in, out;
  };
  // 255 × (c / 255)^0.5 to the nearest integer.
  const Case cases[] = {{0, 0}, {1, 16}, {64, 128}, {128, 181}, {200, 226}, {255, 255}};
  // Rounding matters: 64 gives 127.75, which must become 128 and not 127.
  for (const Case& c : cases) {
    RgbaImage image = toRgba(rgbImage(1, 1, {c.in, c.in, c.in}));
    // An alpha that differs from all the colours used, so a gamma step that touched it would show.
    image.pixels[3] = 33;
    applyImageGamma(image, 2);
    EXPECT_EQ(image.pixel(0, 0)[0], c.out) << "c = " << int(c.in);
    EXPECT_EQ(image.pixel(0, 0)[2], c.out);
    EXPECT_EQ(image.pixel(0, 0)[3], 33) << "alpha untouched";
  }
}

TEST(TexturePrep, SidesGrowToThePowerOfTwoWithinTheLargestSize) {
  struct Case {
    int widthPx, heightPx, maxPx, expectedWidth, expectedHeight;
  };
  // Each side is treated on its own: 3000 would grow to 4096 but is held at 2048, while 100 grows
  // to 128. The proportions may change, as when 1024 x 512 becomes a square under a limit of 256.
  const Case cases[] = {
      {200, 40, 1024, 256, 64},  // the HUD backdrop
      {512, 256, 1024, 512, 256},   {1, 1, 1024, 1, 1},
      {3000, 100, 2048, 2048, 128}, {1024, 512, 256, 256, 256},
  };
  for (const Case& c : cases) {
    const Image image =
        rgbImage(c.widthPx, c.heightPx, Bytes(size_t(c.widthPx) * c.heightPx * 3, 90));
    // Gamma 1 leaves colours alone and mipmaps are off, so the single level shows the resizing by
    // itself.
    const PreparedTexture t = prepareTexture(image, {ImageAlpha::tiaDefault, 1, false, c.maxPx});
    ASSERT_EQ(t.levels.size(), 1u);
    EXPECT_EQ(t.levels[0].width, c.expectedWidth) << c.widthPx << "x" << c.heightPx;
    EXPECT_EQ(t.levels[0].height, c.expectedHeight) << c.widthPx << "x" << c.heightPx;
    // The far corner of an evenly coloured picture must keep its colour; sampling beyond the
    // source's edge would show here first.
    EXPECT_EQ(t.levels[0].pixel(c.expectedWidth - 1, c.expectedHeight - 1)[0], 90);
  }
}

TEST(TexturePrep, ResamplingKeepsAnEdgeWhereItWas) {
  // Left half black, right half white on a 6-pixel row: the 8-pixel row switches in the middle.
  Bytes row;
  for (int x = 0; x < 6; ++x) row.insert(row.end(), 3, x < 3 ? 0 : 255);
  // The edge at 3 of 6 belongs at 4 of 8. Columns 3 and 4 touch it and are left unchecked, so a
  // filter may blend them.
  const RgbaImage out = resampleToPowerOfTwo(toRgba(rgbImage(6, 1, row)), 1024);
  ASSERT_EQ(out.width, 8);
  EXPECT_EQ(out.pixel(0, 0)[0], 0);
  EXPECT_EQ(out.pixel(2, 0)[0], 0);
  EXPECT_EQ(out.pixel(5, 0)[0], 255);
  EXPECT_EQ(out.pixel(7, 0)[0], 255);
}

TEST(TexturePrep, StepsRunInOrderAlphaBeforeGammaAndMipmapsDownToOnePixel) {
  // luminance alpha is taken before gamma brightens the colour.
  const PreparedTexture t = prepareTexture(rgbImage(200, 40, Bytes(200 * 40 * 3, 64)),
                                           {ImageAlpha::tiaLuminance, 2, true, 1024});
  // Halving goes on until both sides are 1: the longer side, 256, takes eight steps, and the
  // shorter waits at 1 once it gets there.
  ASSERT_EQ(t.levels.size(), 9u);  // 256×64 … 4×1, 2×1, 1×1
  EXPECT_EQ(t.levels.back().width, 1);
  EXPECT_EQ(t.levels.back().height, 1);
  EXPECT_EQ(t.levels[2].width, 64);
  EXPECT_EQ(t.levels[2].height, 16);
  // The alpha is the mean of the original colour, 64. Had gamma run first it would be 128, like
  // the colour below.
  EXPECT_EQ(t.levels[0].pixel(10, 10)[3], 64);
  EXPECT_EQ(t.levels[0].pixel(10, 10)[0], 128);
  // Averaging an even colour keeps it, so 128 at the last level also shows that gamma is applied
  // once and not again at every level.
  EXPECT_EQ(t.levels.back().pixel(0, 0)[0], 128);
}

// Builds a small atlas whose glyphs can be recognised by value: a pixel's palette index, its grey
// level and the coverage the font should derive from it are the same number.
class BitmapFontTest : public ::testing::Test {
 protected:
  // A 16 × 6 grid of 3 × 4 cells; each glyph's top-left pixel holds its character code.
  static std::shared_ptr<const Image> makeAtlas() {
    auto image = std::make_shared<Image>();
    image->width = 48;
    image->height = 24;
    image->format = PixelFormat::palette8;
    image->palette.resize(256);
    for (int i = 0; i < 256; ++i)
      image->palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    image->pixels.assign(48 * 24, 0);
    for (int c = 32; c < 128; ++c) {
      const int index = c - 32;
      // Row offset plus column offset in a picture 48 wide: 'A' has index 33, so its code lands at
      // 2 × 4 × 48 + 1 × 3 = 387, which is pixel (3, 8).
      image->pixels[(index / 16) * 4 * 48 + (index % 16) * 3] = std::uint8_t(c);
    }
    return image;
  }
  // Cell width and height, cells in a row, first character code and number of characters; these
  // must agree with the grid drawn above.
  BitmapFont font{makeAtlas(), {3, 4, 16, 32, 96}};
};

TEST_F(BitmapFontTest, AtlasBecomesWhiteWithCoverageAsAlphaPaddedToPowersOfTwo) {
  const RgbaImage& t = font.texture();
  // The 48 x 24 atlas is padded and not stretched, so glyph pixels keep their coordinates and stay
  // sharp.
  EXPECT_EQ(t.width, 64);
  EXPECT_EQ(t.height, 32);
  // 'A' = 65, index 33: column 1, row 2.
  const std::uint8_t* a = t.pixel(3, 8);
  EXPECT_EQ(a[0], 255);
  EXPECT_EQ(a[3], 65);
  EXPECT_EQ(t.pixel(60, 30)[3], 0) << "padding is transparent";
}

TEST_F(BitmapFontTest, LayoutAdvancesOneCellAndSkipsSpaces) {
  const auto quads = font.layout("A B\nC", 10, 5);
  // Five characters give three quads: the space and the newline draw nothing.
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].leftPx, 10);
  EXPECT_EQ(quads[0].topPx, 5);
  EXPECT_EQ(quads[0].bottomPx, 9);
  // Texture coordinates are fractions of the padded texture, 64 x 32; dividing by the atlas's own
  // 48 x 24 would pick the wrong cell.
  EXPECT_FLOAT_EQ(quads[0].s0, 3.0f / 64);
  EXPECT_FLOAT_EQ(quads[0].t0, 8.0f / 32);
  EXPECT_FLOAT_EQ(quads[0].t1, 12.0f / 32);
  EXPECT_EQ(quads[1].leftPx, 16) << "the space still advances";
  EXPECT_EQ(quads[2].leftPx, 10) << "newline returns to the left edge";
  EXPECT_EQ(quads[2].topPx, 9);
  // The longest line counts, its space included: three cells of 3 pixels.
  EXPECT_EQ(font.textWidthPx("A B\nC"), 9);
  // Code 127 is the last of the 96 cells. Where char is signed, the second byte is negative, so it
  // must be rejected before it can serve as an index.
  EXPECT_TRUE(font.layout("\x7f\x80", 0, 0).size() == 1u) << "127 is in the atlas, 128 is not";
}

}  // namespace
}  // namespace orbelia::engine
