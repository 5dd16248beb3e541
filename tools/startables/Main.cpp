// orbelia_startables: writes scene/StarCatalogue.cpp and scene/ConstellationSegments.cpp from
// the catalogue data, or checks that the committed ones are what the data gives.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/startables/Catalogue.h"
#include "tools/startables/Figures.h"
#include "tools/startables/Writer.h"

namespace {

namespace fs = std::filesystem;
using namespace orbelia::startables;

// What a check returns when there is no data to check against (CTest's skip code).
constexpr int kNoDataExit = 77;

constexpr const char* kStarsFile = "StarCatalogue.cpp";
constexpr const char* kSegmentsFile = "ConstellationSegments.cpp";

// Both texts and the summary come from a single pass over the data, so the counts printed belong
// to the tables compared or written.
struct Sources {
  std::string stars;
  std::string segments;
  std::string summary;
};

// Binary mode keeps every byte as stored, line ends included, because checkTables compares the
// result byte for byte with generated text.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Sources generateSources(const fs::path& catalogue, const fs::path& figures) {
  std::ifstream in(catalogue, std::ios::binary);
  if (!in) throw InputError(catalogue.string() + ": cannot be read");
  const std::vector<StarRow> stars =
      buildStarTable(readCatalogue(in, catalogue.filename().string()));
  const FigureTable table =
      matchFigures(parseFigures(readFile(figures), figures.filename().string()), stars,
                   figures.filename().string(), std::cerr);
  Sources s;
  s.stars = starCatalogueSource(stars);
  // The segments hold indices into `stars`, so the writer needs the very vector that matchFigures
  // was given, in the same order.
  s.segments = constellationSegmentsSource(table, stars);
  s.summary = std::to_string(stars.size()) + " stars, " + std::to_string(table.figureCount) +
              " figures, " + std::to_string(table.segments.size()) + " segments joining " +
              std::to_string(table.vertexCount) + " stars";
  return s;
}

// Replaces whatever the file held. The stream is closed before it is tested because buffered text
// may reach the disk only then, and a failure there would otherwise go unnoticed.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw InputError(path.string() + ": cannot be written");
}

// 1-based number of the first line where the two texts differ.
int firstDifferentLine(const std::string& a, const std::string& b) {
  int line = 1;
  // Adds one for each newline both texts share: "a\nb" against "a\nc" agrees up to the newline, so
  // the answer is 2. When one text is the start of the other, the result is the line where the
  // shorter one ends.
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) line += a[i] == '\n';
  return line;
}

int checkTables(const fs::path& dataDir, const fs::path& sceneDir) {
  const fs::path catalogue = dataDir / "bsc5.dat", figures = dataDir / "constellation-lines.json";
  // One missing input is enough to skip, and this comes before any parsing so that absent data is
  // not reported as an error.
  if (!fs::exists(catalogue) || !fs::exists(figures)) {
    std::printf("no catalogue data in %s: the committed tables cannot be checked\n",
                dataDir.string().c_str());
    return kNoDataExit;
  }
  const Sources fresh = generateSources(catalogue, figures);
  int differing = 0;
  // Goes through both files even when the first differs, so one run names every stale table. The
  // pairs hold pointers to avoid copying the texts.
  for (const auto& [name, text] :
       {std::pair{kStarsFile, &fresh.stars}, std::pair{kSegmentsFile, &fresh.segments}}) {
    const std::string committed = readFile(sceneDir / name);
    if (committed != *text) {
      std::fprintf(stderr,
                   "%s differs from what the data gives, first at line %d: run "
                   "tools/generate-star-tables\n",
                   (sceneDir / name).string().c_str(), firstDifferentLine(committed, *text));
      ++differing;
    }
  }
  if (differing == 0) std::printf("committed tables match the data: %s\n", fresh.summary.c_str());
  return differing == 0 ? 0 : 1;
}

// Both texts are complete before either file is opened, so input that fails to parse or match
// leaves the existing tables untouched.
int writeTables(const fs::path& catalogue, const fs::path& figures, const fs::path& sceneDir) {
  const Sources fresh = generateSources(catalogue, figures);
  writeFile(sceneDir / kStarsFile, fresh.stars);
  writeFile(sceneDir / kSegmentsFile, fresh.segments);
  std::printf("%s\n", fresh.summary.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--check") return checkTables(argv[2], argv[3]);
    // Refusing a leading dash sends a mistyped option such as "--chek" to the usage text instead
    // of taking it for a catalogue path.
    if (argc == 4 && argv[1][0] != '-') return writeTables(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbelia_startables: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: orbelia_startables BSC5.DAT CONSTELLATION-LINES.JSON SCENE-DIR\n"
               "       orbelia_startables --check DATA-DIR SCENE-DIR\n");
  return 2;
}
