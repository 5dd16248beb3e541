// The table is the kept terms' texts copied as the file gives them, one term a line, and the
// start and count of each planet's series for each variable and power of time.
#include "tools/vsop87/Writer.h"

#include <sstream>

namespace orbelia::vsop87 {

std::string writeTables(const std::array<Series, 8>& planets) {
  constexpr const char* kVariables[kVariableCount] = {"L", "B", "R"};
  std::ostringstream terms, ranges;
  int next = 0;
  for (size_t p = 0; p < planets.size(); ++p) {
    ranges << "    {";
    for (int v = 0; v < kVariableCount; ++v) {
      ranges << (v ? ",\n     {" : "{");
      for (int power = 0; power < kPowerCount; ++power) {
        int count = 0;
        for (const Term& term : planets[p].terms[v][power]) {
          if (!keepTerm(term, v, power, kPlanets[p].meanDistanceMilliAu)) continue;
          if (count == 0) {
            terms << "    // " << kPlanets[p].name << " " << kVariables[v] << " t^" << power
                  << "\n";
          }
          terms << "    {" << term.amplitudeText << ", " << term.phaseText << ", "
                << term.frequencyText << "},\n";
          ++count;
        }
        ranges << (power ? ", " : "") << "{" << next << ", " << count << "}";
        next += count;
      }
      ranges << "}";
    }
    ranges << "},\n";
  }
  std::ostringstream out;
  out << "// VSOP87B series of the eight planets (Bretagnon and Francou, A&A 202, 309, 1988; CDS\n"
         "// VI/81), truncated by tools/generate-vsop87-tables. Do not edit: run the tool.\n"
         "#include \"astro/Vsop87Tables.h\"\n\n"
         "namespace orbelia::astro::vsop87 {\n\n"
         "// clang-format off\n"
         "const Term kTerms[] = {\n"
      << terms.str()
      << "};\n\n"
         "const int kTermCount = "
      << next
      << ";\n\n"
         "const SeriesRange kSeries[kPlanetCount][3][6] = {\n"
      << ranges.str()
      << "};\n"
         "// clang-format on\n\n"
         "}  // namespace orbelia::astro::vsop87\n";
  return out.str();
}

}  // namespace orbelia::vsop87
