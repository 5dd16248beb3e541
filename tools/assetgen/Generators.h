// One function per asset; Main.cpp runs them from a table and writes the files.
#pragma once

#include <optional>
#include <string>

#include "Bmp.h"

namespace orbelia::tools {

RgbImage makeSun();
RgbImage makeMercury();
RgbImage makeVenus();
RgbImage makeMars();
RgbImage makeJupiter();
RgbImage makeSaturn();
RgbImage makeUranus();
RgbImage makeNeptune();
RgbImage makePluto();

struct IndexedMap {
  IndexImage image;
  Palette palette;
};
IndexedMap makeMoon();

RgbaImage makeSaturnRings();
IndexImage makeUranianRings();

RgbImage makeHudBackdrop();

struct FontAtlas {
  IndexImage image;
  int cellWidth;
  int cellHeight;
  int columns;
  int firstChar;
  int baseline;  // pixels from a cell's top to the baseline
};
FontAtlas makeHudFont(const std::string& fontPath);
std::string hudFontMetricsHeader(const FontAtlas& atlas);

// The properties dialog's pictures. The About page's two carry title lettering in the
// given TrueType face.
RgbImage makeAboutForeground(const std::string& letteringFont);
RgbImage makeAboutBackground(const std::string& letteringFont);
RgbImage makeConfigurationPicture();

// The Blue Marble map resampled to 1024 x 512 with longitude 0 at the left edge.
RgbImage makeEarth(const std::string& jpegPath);

}  // namespace orbelia::tools
