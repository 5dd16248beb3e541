// The HUD's backdrop panel and its bitmap font, baked from a TrueType face with FreeType.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Generators.h"

namespace orbelia::tools {
namespace {

constexpr int kBackdropWidth = 200, kBackdropHeight = 40;
constexpr double kCornerRadiusPx = 8.0;
constexpr int kLinePeriodRows = 3;  // a black line on every third row, starting at row 2

constexpr int kColumns = 16, kRows = 6;
constexpr int kFirstChar = 32;

// Tests the pixel's centre against the nearest point of the panel shrunk by the radius on each
// side, so one distance check covers straight edges and corners alike. Pixel (0, 0) has its centre
// 7.5 from (8, 8) on both axes, and 112.5 > 64 puts it outside; pixel (2, 2) gives 60.5 and is
// inside.
bool insideRoundedPanel(int x, int y) {
  const double px = x + 0.5, py = y + 0.5, r = kCornerRadiusPx;
  const double cx = std::clamp(px, r, kBackdropWidth - r);
  const double cy = std::clamp(py, r, kBackdropHeight - r);
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// unique_ptr calls these deleters only for non-null handles, so every exit from the font code,
// throws included, releases FreeType.
struct FtLibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FtFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FtLibrary = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter>;
using FtFace = std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceDeleter>;

// Rounds 26.6 fixed point to whole pixels, halves upwards: 32 is half a pixel, so 95 gives 1 and
// 96 gives 2.
int pixels(FT_Pos value26x6) { return static_cast<int>((value26x6 + 32) >> 6); }

}  // namespace

RgbImage makeHudBackdrop() {
  RgbImage image(kBackdropWidth, kBackdropHeight);
  for (int y = 0; y < kBackdropHeight; ++y) {
    const bool line = y % kLinePeriodRows == kLinePeriodRows - 1;
    for (int x = 0; x < kBackdropWidth; ++x) {
      // Lines and cut corners share the value 0, so the picture alone does not tell them apart.
      const std::uint8_t v = insideRoundedPanel(x, y) && !line ? 255 : 0;
      image.at(x, y) = {v, v, v};
    }
  }
  return image;
}

// At 125 % this gives (1375 + 50) / 100 = 14, at 150 % (1650 + 50) / 100 = 17.
int hudFontPixelHeight(int scalePercent) {
  // Rounded half up, as Windows scales a font's height with MulDiv.
  return (kHudFontDesignPixelHeight * scalePercent + 50) / 100;
}

FontAtlas makeHudFont(const std::string& fontPath, int scalePercent) {
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) throw std::runtime_error("FreeType failed to start");
  FtLibrary lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), fontPath.c_str(), 0, &rawFace) != 0) {
    throw std::runtime_error("cannot open font " + fontPath);
  }
  // Declared after the library guard so that it is destroyed first: FT_Done_FreeType also frees
  // the library's open faces, and closing one afterwards would free it twice.
  FtFace face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(hudFontPixelHeight(scalePercent))) !=
      0) {
    throw std::runtime_error("cannot size font " + fontPath);
  }
  const FT_Size_Metrics& m = face->size->metrics;
  // FreeType's descender is negative below the baseline, so it is negated to add to the cell
  // height.
  const int ascent = pixels(m.ascender), descent = -pixels(m.descender);
  // The image starts as a 1 x 1 placeholder because its real size depends on the cell size set in
  // this same initialiser.
  FontAtlas atlas{IndexImage(1, 1), scalePercent, pixels(m.max_advance), ascent + descent, kColumns,
                  kFirstChar,       ascent};
  atlas.image = IndexImage(atlas.cellWidth * kColumns, atlas.cellHeight * kRows);

  for (int code = kFirstChar; code < kFirstChar + kColumns * kRows; ++code) {
    const FT_UInt glyph = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(code));
    // Skipping leaves zeros, since the image's pixels start value-initialised.
    if (glyph == 0) continue;  // no glyph (DEL): the cell stays empty
    if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_RENDER) != 0) {
      throw std::runtime_error("cannot render glyph " + std::to_string(code));
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Cells fill row by row: 'A' (65) is 33 places after the space, so column 1, row 2.
    const int cellX = (code - kFirstChar) % kColumns * atlas.cellWidth;
    const int cellY = (code - kFirstChar) / kColumns * atlas.cellHeight;
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = slot->bitmap_left + static_cast<int>(col);
        // bitmap_top counts upwards from the baseline while image rows count downwards, hence the
        // subtraction: baseline 10 and top 8 start the glyph at row 2.
        const int y = atlas.baseline - slot->bitmap_top + static_cast<int>(row);
        // Glyph bitmaps may overhang their cell, for instance with a negative bitmap_left;
        // clipping keeps them out of the neighbouring cells and inside the image.
        if (x < 0 || x >= atlas.cellWidth || y < 0 || y >= atlas.cellHeight) continue;
        // Rows are stepped by pitch, which can be larger than the width.
        atlas.image.at(cellX + x, cellY + y) = bm.buffer[row * bm.pitch + col];
      }
    }
  }
  return atlas;
}

std::string hudFontAtlasName(int scalePercent) {
  return scalePercent == 100 ? "HudFont" : "HudFont" + std::to_string(scalePercent);
}

std::string hudFontMetricsHeader(const std::vector<FontAtlas>& atlases) {
  // The list must not be empty, and its first atlas must be the 100 % one, because the header's
  // standalone constants are taken from it.
  const FontAtlas& design = atlases.front();
  std::ostringstream out;
  out << "// Layout of the HUD font atlases \"HudFont\" (the 96-DPI design) and "
         "\"HudFont<percent>\"\n"
      << "// (the same face baked for a larger scale); written by tools/generate-assets, do not "
         "edit.\n"
      << "// Cells hold characters firstChar.. in rows of `columns`; white glyphs, grey = "
         "coverage.\n"
      << "#pragma once\n\n"
      << "namespace orbelia::assets {\n\n"
      << "constexpr int cellWidth = " << design.cellWidth << ";    // pixels, also the advance\n"
      << "constexpr int cellHeight = " << design.cellHeight
      << ";  // pixels, also the line height\n"
      << "constexpr int columns = " << design.columns << ";\n"
      << "constexpr int rows = " << design.image.height / design.cellHeight << ";\n"
      << "constexpr int firstChar = " << design.firstChar << ";\n"
      << "constexpr int baseline = " << design.baseline << ";  // pixels from a cell's top\n\n"
      << "struct HudFontAtlas {\n"
      << "  const char* name;\n"
      << "  int scalePercent;  // of the 96-DPI design\n"
      << "  int cellWidth;     // pixels, also the advance\n"
      << "  int cellHeight;    // pixels, also the line height\n"
      << "  int baseline;      // pixels from a cell's top\n"
      << "};\n\n"
      << "// Every atlas, smallest scale first; all have `columns` x `rows` cells from firstChar.\n"
      << "// clang-format off\n"
      << "constexpr HudFontAtlas hudFontAtlases[] = {\n";
  // Entries keep the caller's order, so the list must already be sorted by scale for the emitted
  // "smallest scale first" to hold.
  for (const FontAtlas& atlas : atlases) {
    out << "    {\"" << hudFontAtlasName(atlas.scalePercent) << "\", " << atlas.scalePercent << ", "
        << atlas.cellWidth << ", " << atlas.cellHeight << ", " << atlas.baseline << "},\n";
  }
  out << "};\n"
      << "// clang-format on\n\n"
      << "}  // namespace orbelia::assets\n";
  return out.str();
}

}  // namespace orbelia::tools
