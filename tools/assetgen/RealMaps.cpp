// The bodies' real maps: each source file turned so that its left edge is longitude 0 and
// resampled to the size and pixel format its material wants. Where a source's left edge lies
// was read off a feature of known longitude, named in the table.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Generators.h"
#include "ImageFiles.h"

namespace orbelia::tools {
namespace {

enum class Format { rgb24, greyIndexed8, nightLightsIndexed8 };

struct RealMapRow {
  const char* asset;
  const char* file;  // in the textures folder
  int width;
  int height;
  Format format;
  // East longitude of the source's left edge, and the feature of known longitude that shows it.
  double leftEdgeEastDeg;
};

// The Stellarium maps centre longitude 0, except Pluto's, which centres the encounter
// hemisphere. The giants' and Venus' clouds have no fixed feature; their maps come from the
// same collection and take its convention.
// clang-format off
constexpr RealMapRow kRealMaps[] = {
    // Rayed Kuiper (11.3 S, 328.5 E) is brightest at source column 211 of 512 (148.7 degrees):
    // -180.2; the Caloris basin (31.5 N, 162.7 E) then lands within two degrees of its place.
    {"Mercury", "mercury.png", 512, 256, Format::rgb24, -180},
    {"Venus", "venus.png", 512, 256, Format::rgb24, -180},
    // Olympus Mons (18.7 N, 226.2 E) is at source column 65.5 of 512 (46.1 degrees): -180.1.
    // Sinus Meridiani (0 E) then sits at the middle, Syrtis Major (69.5 E) east of it.
    {"Mars", "mars.png", 512, 256, Format::rgb24, -180},
    // The Great Red Spot at about 50 W (System II) in the middle's west: a Cassini-era map.
    // Drawn at the library's 1024 x 512 from a 512 x 256 source, by interpolation.
    {"Jupiter", "jupiter.png", 1024, 512, Format::rgb24, -180},
    {"Saturn", "saturn.png", 512, 256, Format::rgb24, -180},
    {"Uranus", "uranus.png", 512, 256, Format::rgb24, -180},
    {"Neptune", "neptune.png", 512, 256, Format::rgb24, -180},
    // Sputnik Planitia, the heart's western lobe (20 N, 177 E), is at the source's middle and
    // Cthulhu Macula (20 to 160 E) west of it: the left edge is longitude 0 already.
    {"Pluto", "pluto.png", 512, 256, Format::rgb24, 0},
    // Mare Crisium (17 N, 59 E) at source column 684 of 1024 (240.5 degrees): -181.5, and the
    // near side's maria centred on the middle.
    {"Moon", "moon.png", 512, 256, Format::greyIndexed8, -180},
    // xplanet's convention, like its Blue Marble: the left edge at the date line.
    {"EarthNight", "earth-night.jpg", 1024, 512, Format::nightLightsIndexed8, -180},
};
// clang-format on

// City lights below this brightness (of 255) are the JPEG's noise over the dark land and sea,
// which would lift the whole night side; the rest is stretched back to the full range.
constexpr double kNightLightsBlackBelow = 4;
// The lights' tint is the mean colour of the pixels at least this bright: their cores.
constexpr double kNightLightsTintFrom = 60;

std::vector<std::uint8_t> encode(const RealMapRow& row, const SourceMap& source) {
  const ResampledMap map = resampleMap(source, row.width, row.height, row.leftEdgeEastDeg);
  switch (row.format) {
    case Format::rgb24:
      return encodeBmp24(toRgb8(map));
    case Format::greyIndexed8: {
      const Tint tint = meanTint(map, 0);
      return encodeBmp8(toBrightnessIndex(map), tintedRamp(tint.r, tint.g, tint.b));
    }
    case Format::nightLightsIndexed8: {
      const Tint tint = meanTint(map, kNightLightsTintFrom);
      return encodeBmp8(toBrightnessIndex(map, kNightLightsBlackBelow),
                        tintedRamp(tint.r, tint.g, tint.b));
    }
  }
  throw std::logic_error("unknown map format");
}

}  // namespace

std::vector<RealMapAsset> realMapAssets() {
  std::vector<RealMapAsset> assets;
  for (const RealMapRow& row : kRealMaps) assets.push_back({row.asset, row.file});
  return assets;
}

std::vector<std::uint8_t> makeRealMap(const std::string& asset, const std::string& texturesDir) {
  const auto row = std::find_if(std::begin(kRealMaps), std::end(kRealMaps),
                                [&](const RealMapRow& r) { return asset == r.asset; });
  if (row == std::end(kRealMaps)) throw std::invalid_argument("no real map for " + asset);
  const std::string path = (std::filesystem::path(texturesDir) / row->file).string();
  return encode(*row, decodeMapFile(path));
}

}  // namespace orbelia::tools
