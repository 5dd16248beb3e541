// orbelia_assetgen OUT_DIR [--textures DIR] [--earth JPEG] [--font TTF] [--lettering-font TTF]:
// writes every image asset into OUT_DIR. The real maps (from DIR), Earth, the HUD font and the
// About pictures' lettering need their source files; when one is missing its committed output
// is kept.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Generators.h"

namespace {

using namespace orbelia::tools;
using Bytes = std::vector<std::uint8_t>;

// Turns the command line into Options, then writes the assets in a fixed order: procedural images,
// real maps, Earth, the HUD font atlases with their metrics header, and the About pictures. The
// procedural ones need no input; every later step first tests that its source file exists, and
// otherwise prints a "kept" line and leaves the output alone. An exception from any step stops the
// run, and main reports it with exit code 1; files written before it stay.
struct Asset {
  const char* name;
  // Called only when run's loop reaches the asset, so the images are built one after another, not
  // all up front.
  std::function<Bytes()> encode;
};

struct Options {
  std::string outDir;
  std::string texturesDir;  // the real maps; none: every one is kept
  std::string earthJpeg = "/usr/share/xplanet/images/earth.jpg";
  std::string fontFile = "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf";
  std::string letteringFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
};

Options parse(int argc, char** argv) {
  if (argc < 2)
    throw std::runtime_error(
        "usage: orbelia_assetgen OUT_DIR [--textures DIR] [--earth JPEG] [--font TTF] "
        "[--lettering-font TTF]");
  Options o;
  o.outDir = argv[1];
  // Options come as key and value pairs after OUT_DIR, and the bound makes sure argv[i + 1]
  // exists. For "out --font a.ttf" argc is 4: one pass at i = 2, then the loop ends. When a key is
  // repeated, the last value wins.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--textures") {
      o.texturesDir = argv[i + 1];
    } else if (key == "--earth") {
      o.earthJpeg = argv[i + 1];
    } else if (key == "--font") {
      o.fontFile = argv[i + 1];
    } else if (key == "--lettering-font") {
      o.letteringFont = argv[i + 1];
    } else {
      throw std::runtime_error("unknown option " + key);
    }
  }
  return o;
}

int run(const Options& o) {
  const std::vector<Asset> procedural{
      {"Sun", [] { return encodeBmp24(makeSun()); }},
      {"SaturnRings", [] { return encodeBmp32(makeSaturnRings()); }},
      {"UranianRings", [] { return encodeBmp8(makeUranianRings(), greyPalette()); }},
      {"HudBackdrop", [] { return encodeBmp24(makeHudBackdrop()); }},
      {"ConfigurationPicture", [] { return encodeBmp24(makeConfigurationPicture()); }},
  };
  const std::filesystem::path out(o.outDir);
  for (const Asset& a : procedural) {
    // Asset names carry no extension; it is added here and in the message below.
    writeFile((out / (std::string(a.name) + ".bmp")).string(), a.encode());
    std::printf("wrote %s.bmp\n", a.name);
  }
  for (const RealMapAsset& map : realMapAssets()) {
    const std::filesystem::path source = std::filesystem::path(o.texturesDir) / map.file;
    // With no textures folder the path is the bare file name, which could match a file in the
    // working directory; the empty test rules that out.
    if (!o.texturesDir.empty() && std::filesystem::exists(source)) {
      // makeRealMap takes the asset's name and the folder, not the path tested above: it looks the
      // file name up again in its own table.
      writeFile((out / (map.asset + ".bmp")).string(), makeRealMap(map.asset, o.texturesDir));
      std::printf("wrote %s.bmp from %s\n", map.asset.c_str(), source.string().c_str());
    } else {
      std::printf("kept %s.bmp: %s is missing\n", map.asset.c_str(), source.string().c_str());
    }
  }
  // The Earth and font paths have defaults, so these steps can run without their options being
  // given.
  if (std::filesystem::exists(o.earthJpeg)) {
    writeFile((out / "Earth.bmp").string(), encodeBmp24(makeEarth(o.earthJpeg)));
    std::printf("wrote Earth.bmp from %s\n", o.earthJpeg.c_str());
  } else {
    std::printf("kept Earth.bmp: %s is missing (apt-get install xplanet-images)\n",
                o.earthJpeg.c_str());
  }
  if (std::filesystem::exists(o.fontFile)) {
    // Collected over the whole loop because the metrics header is made from all the scales
    // together, in the order of kHudFontScalesPercent.
    std::vector<FontAtlas> atlases;
    for (const int percent : kHudFontScalesPercent) {
      atlases.push_back(makeHudFont(o.fontFile, percent));
      const std::string name = hudFontAtlasName(percent) + ".bmp";
      writeFile((out / name).string(), encodeBmp8(atlases.back().image, greyPalette()));
      std::printf("wrote %s from %s\n", name.c_str(), o.fontFile.c_str());
    }
    const std::string header = hudFontMetricsHeader(atlases);
    // The header is text, copied byte for byte without a terminating null.
    writeFile((out / "HudFontMetrics.h").string(), Bytes(header.begin(), header.end()));
    std::printf("wrote HudFontMetrics.h\n");
  } else {
    // HudFontMetrics.h is not written in this case either, so atlases and metrics change together.
    std::printf("kept HudFont*.bmp: %s is missing (apt-get install fonts-liberation2)\n",
                o.fontFile.c_str());
  }
  // One font serves both pictures, so they are written or kept as a pair.
  if (std::filesystem::exists(o.letteringFont)) {
    writeFile((out / "AboutForeground.bmp").string(),
              encodeBmp24(makeAboutForeground(o.letteringFont)));
    writeFile((out / "AboutBackground.bmp").string(),
              encodeBmp24(makeAboutBackground(o.letteringFont)));
    std::printf("wrote AboutForeground.bmp and AboutBackground.bmp with %s\n",
                o.letteringFont.c_str());
  } else {
    std::printf(
        "kept AboutForeground.bmp, AboutBackground.bmp: %s is missing "
        "(apt-get install fonts-liberation2)\n",
        o.letteringFont.c_str());
  }
  // A kept asset is not an error: the run still succeeds when optional sources are missing.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // parse runs inside the try too, so a usage message or an unknown option reaches the same
    // handler.
    return run(parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbelia_assetgen: %s\n", e.what());
    return 1;
  }
}
