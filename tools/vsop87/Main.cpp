// orbelia_vsop87 DATA_DIR OUT_DIR writes OUT_DIR/Vsop87Tables.cpp from DATA_DIR/VSOP87B.*;
// with --check first, compares instead and fails when they differ (77: no data to compare with).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/vsop87/Writer.h"

// Reads all eight planets, builds the whole table text in memory, then either compares it or
// writes it. Returns 0 on success, 1 on a read, write or comparison failure and 2 on wrong usage.
int main(int argc, char** argv) {
  using namespace orbelia::vsop87;
  const bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::fprintf(stderr, "usage: orbelia_vsop87 [--check] DATA_DIR OUT_DIR\n");
    return 2;
  }
  const std::string dataDir = argv[check ? 2 : 1];
  const std::string outPath = std::string(argv[check ? 3 : 2]) + "/Vsop87Tables.cpp";
  // Filled in kPlanets' order, because writeTables looks up each planet's name and distance by the
  // same index.
  std::array<Series, 8> planets;
  for (size_t p = 0; p < kPlanets.size(); ++p) {
    const std::string path = dataDir + "/VSOP87B." + kPlanets[p].fileSuffix;
    // Only a check may skip on an absent file; when writing, readSeriesFile reports it as an
    // error.
    if (check && !std::ifstream(path)) {
      std::fprintf(stderr, "orbelia_vsop87: %s absent; nothing to compare with\n", path.c_str());
      return 77;
    }
    std::string error;
    auto series = readSeriesFile(path, error);
    if (!series) {
      std::fprintf(stderr, "orbelia_vsop87: %s\n", error.c_str());
      return 1;
    }
    planets[p] = std::move(*series);
  }
  const std::string text = writeTables(planets);
  if (check) {
    std::ifstream committed(outPath, std::ios::binary);
    std::ostringstream current;
    current << committed.rdbuf();
    // A committed file that cannot be opened reads as empty text, so it counts as differing.
    if (current.str() != text) {
      std::fprintf(stderr,
                   "orbelia_vsop87: %s differs from what the data gives; run "
                   "tools/generate-vsop87-tables\n",
                   outPath.c_str());
      return 1;
    }
    return 0;
  }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing first lets the test below see errors from the buffered output too.
  out.flush();
  if (!out) {
    std::fprintf(stderr, "orbelia_vsop87: %s could not be written\n", outPath.c_str());
    return 1;
  }
  return 0;
}
