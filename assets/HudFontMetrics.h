// Layout of the HUD font atlas "HudFont"; written by tools/generate-assets, do not edit.
// Cells hold characters firstChar.. in rows of `columns`; white glyphs, grey = coverage.
#pragma once

namespace orbelia::assets {

constexpr int cellWidth = 7;    // pixels, also the advance
constexpr int cellHeight = 14;  // pixels, also the line height
constexpr int columns = 16;
constexpr int rows = 6;
constexpr int firstChar = 32;
constexpr int baseline = 10;  // pixels from a cell's top

}  // namespace orbelia::assets
