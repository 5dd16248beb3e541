// Layout of the HUD font atlases "HudFont" (the 96-DPI design) and "HudFont<percent>"
// (the same face baked for a larger scale); written by tools/generate-assets, do not edit.
// Cells hold characters firstChar.. in rows of `columns`; white glyphs, grey = coverage.
#pragma once

namespace orbelia::assets {

constexpr int cellWidth = 7;    // pixels, also the advance
constexpr int cellHeight = 14;  // pixels, also the line height
constexpr int columns = 16;
constexpr int rows = 6;
constexpr int firstChar = 32;
constexpr int baseline = 10;  // pixels from a cell's top

struct HudFontAtlas {
  const char* name;
  int scalePercent;  // of the 96-DPI design
  int cellWidth;     // pixels, also the advance
  int cellHeight;    // pixels, also the line height
  int baseline;      // pixels from a cell's top
};

// Every atlas, smallest scale first; all have `columns` x `rows` cells from firstChar.
// clang-format off
constexpr HudFontAtlas hudFontAtlases[] = {
    {"HudFont", 100, 7, 14, 10},
    {"HudFont125", 125, 8, 17, 12},
    {"HudFont150", 150, 10, 21, 15},
    {"HudFont175", 175, 11, 22, 16},
    {"HudFont200", 200, 13, 26, 19},
    {"HudFont250", 250, 17, 33, 24},
    {"HudFont300", 300, 20, 38, 28},
};
// clang-format on

}  // namespace orbelia::assets
