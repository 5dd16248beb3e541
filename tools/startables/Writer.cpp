// Writes the tables as constant arrays, one record a line, byte for byte the same every run.
#include "tools/startables/Writer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace orbelia::startables {
namespace {

// A value held in hundredths (or tenths) as the decimal literal of that value.
std::string decimalLiteral(int scaled, int decimals) {
  const int unit = decimals == 2 ? 100 : 10;
  const int whole = std::abs(scaled) / unit, fraction = std::abs(scaled) % unit;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%d.%0*df", scaled < 0 ? "-" : "", whole, decimals,
                fraction);
  return buffer;
}

std::string hexLiteral(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08xu", unsigned(value));
  return buffer;
}

// A segment's end point: x, y, z and the reserved word, which holds 32.
std::string vertexLiteral(const StarRow& star) {
  const auto v = figureVertex(star);
  return "{" + floatLiteral(v[0]) + ", " + floatLiteral(v[1]) + ", " + floatLiteral(v[2]) + ", 32}";
}

}  // namespace

std::string floatLiteral(float value) {
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 3, value);
  std::string text(buffer, result.ptr);
  // "1" and "-0" need a point to be float literals; "1e-05" reads as one already.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text + "f";
}

std::string starCatalogueSource(const std::vector<StarRow>& stars) {
  std::ostringstream out;
  out << "// The star catalogue: the " << stars.size()
      << " stars of the Yale Bright Star Catalogue (5th revised\n"
         "// edition) that have a position, brightest first.\n"
         "// Written by tools/generate-star-tables; do not edit.\n"
         "// Each record: right ascension and declination (J2000, degrees), visual magnitude,\n"
         "// colour (red in the lowest byte); the comment gives the catalogue (HR) number.\n"
         "#include \"scene/StarTables.h\"\n\n"
         "namespace orbelia::scene {\n"
         "namespace {\n\n"
         "// clang-format off\n"
         "constexpr TStarRecord kStars[] = {\n";
  for (const StarRow& s : stars) {
    out << "    {" << decimalLiteral(s.raHundredthsDeg, 2) << ", "
        << decimalLiteral(s.decHundredthsDeg, 2) << ", " << decimalLiteral(s.magnitudeTenths, 1)
        << ", " << hexLiteral(s.color) << "},  // HR " << s.hr << "\n";
  }
  out << "};\n"
         "// clang-format on\n\n"
         "}  // namespace\n\n"
         "constinit const std::span<const TStarRecord> StarCatalogue{kStars};\n\n"
         "}  // namespace orbelia::scene\n";
  return out.str();
}

std::string constellationSegmentsSource(const FigureTable& figures,
                                        const std::vector<StarRow>& stars) {
  std::ostringstream out;
  out << "// The constellation figures: " << figures.segments.size() << " segments of "
      << figures.figureCount
      << " figures from d3-celestial\n"
         "// (Olaf Frohn, BSD 3-Clause), each end on a star of the catalogue.\n"
         "// Written by tools/generate-star-tables; do not edit.\n"
         "// Each record: the two ends as unit vectors (cos Dec sin RA, sin Dec, cos Dec cos RA),\n"
         "// each with a reserved word; the comment names the figure and its stars' HR numbers.\n"
         "#include \"scene/StarTables.h\"\n\n"
         "namespace orbelia::scene {\n"
         "namespace {\n\n"
         "// clang-format off\n"
         "constexpr TConstellationSegment kSegments[] = {\n";
  for (const FigureSegment& s : figures.segments) {
    const StarRow& a = stars[s.starA];
    const StarRow& b = stars[s.starB];
    out << "    {" << vertexLiteral(a) << ", " << vertexLiteral(b) << "},  // " << s.figure
        << ": HR " << a.hr << " - HR " << b.hr << "\n";
  }
  out << "};\n"
         "// clang-format on\n\n"
         "}  // namespace\n\n"
         "constinit const std::span<const TConstellationSegment> ConstellationSegments{kSegments};"
         "\n\n"
         "}  // namespace orbelia::scene\n";
  return out.str();
}

}  // namespace orbelia::startables
