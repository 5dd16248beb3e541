// Writes the truncated VSOP87 series as astro/Vsop87Tables.cpp, the same bytes every run.
#pragma once

#include <array>
#include <string>

#include "tools/vsop87/Vsop87File.h"

namespace orbelia::vsop87 {

// The planets in the tables' order, with their file suffix and mean distance from the Sun.
struct PlanetRow {
  const char* fileSuffix;  // VSOP87B.<suffix>
  const char* name;
  long long meanDistanceMilliAu;
};
inline constexpr std::array<PlanetRow, 8> kPlanets = {{
    {"mer", "Mercury", 387},
    {"ven", "Venus", 723},
    {"ear", "Earth", 1000},
    {"mar", "Mars", 1524},
    {"jup", "Jupiter", 5203},
    {"sat", "Saturn", 9537},
    {"ura", "Uranus", 19189},
    {"nep", "Neptune", 30070},
}};

// The source file's text from the full series of the eight planets, in kPlanets' order.
std::string writeTables(const std::array<Series, 8>& planets);

}  // namespace orbelia::vsop87
