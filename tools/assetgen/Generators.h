// One function per asset; Main.cpp runs them from a table and writes the files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Bmp.h"

namespace orbelia::tools {

RgbImage makeSun();
// Procedural Jupiter and Saturn, painted into the properties dialog's pictures.
RgbImage makeJupiter();
RgbImage makeSaturn();

// The bodies with real maps (tools/assetgen/RealMaps.cpp): asset name and source file.
struct RealMapAsset {
  std::string asset;
  std::string file;  // in the textures folder
};
std::vector<RealMapAsset> realMapAssets();
// The asset's BMP bytes made from its source map in `texturesDir`; throws when it cannot.
std::vector<std::uint8_t> makeRealMap(const std::string& asset, const std::string& texturesDir);

RgbaImage makeSaturnRings();
IndexImage makeUranianRings();

RgbImage makeHudBackdrop();

struct FontAtlas {
  IndexImage image;
  int scalePercent;  // of the 96-DPI design
  int cellWidth;
  int cellHeight;
  int columns;
  int firstChar;
  int baseline;  // pixels from a cell's top to the baseline
};
// The HUD font's em at 100 %: 11 pixels, like a Windows font of Height -11.
constexpr int kHudFontDesignPixelHeight = 11;
// The scales the HUD font is baked at, in percent: Windows' display scales from 100 to 300 %.
constexpr int kHudFontScalesPercent[] = {100, 125, 150, 175, 200, 250, 300};
FontAtlas makeHudFont(const std::string& fontPath, int scalePercent);
std::string hudFontAtlasName(int scalePercent);
std::string hudFontMetricsHeader(const std::vector<FontAtlas>& atlases);

// The properties dialog's pictures. The About page's two carry title lettering in the
// given TrueType face.
RgbImage makeAboutForeground(const std::string& letteringFont);
RgbImage makeAboutBackground(const std::string& letteringFont);
RgbImage makeConfigurationPicture();

// The Blue Marble map resampled to 1024 x 512 with longitude 0 at the left edge.
RgbImage makeEarth(const std::string& jpegPath);

}  // namespace orbelia::tools
