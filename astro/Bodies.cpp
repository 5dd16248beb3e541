// The bodies that real elements move: their report names and which body each one turns about.
#include "astro/Ephemeris.h"

namespace orbelia::astro {
namespace {

// `parent` is the body this one turns about. The Sun has none and names itself.
struct BodyRow {
  Body body;
  const char* name;
  Body parent;
};

// clang-format off
constexpr BodyRow kBodyRows[kBodyCount] = {
    {Body::Sun, "Sun", Body::Sun},
    {Body::Mercury, "Mercury", Body::Sun},
    {Body::Venus, "Venus", Body::Sun},
    {Body::Earth, "Earth", Body::Sun},
    {Body::Moon, "Moon", Body::Earth},
    {Body::Mars, "Mars", Body::Sun},
    {Body::Jupiter, "Jupiter", Body::Sun},
    {Body::Io, "Io", Body::Jupiter},
    {Body::Europa, "Europa", Body::Jupiter},
    {Body::Ganymede, "Ganymede", Body::Jupiter},
    {Body::Callisto, "Callisto", Body::Jupiter},
    {Body::Saturn, "Saturn", Body::Sun},
    {Body::Mimas, "Mimas", Body::Saturn},
    {Body::Enceladus, "Enceladus", Body::Saturn},
    {Body::Tethys, "Tethys", Body::Saturn},
    {Body::Dione, "Dione", Body::Saturn},
    {Body::Rhea, "Rhea", Body::Saturn},
    {Body::Titan, "Titan", Body::Saturn},
    {Body::Hyperion, "Hyperion", Body::Saturn},
    {Body::Iapetus, "Iapetus", Body::Saturn},
    {Body::Uranus, "Uranus", Body::Sun},
    {Body::Miranda, "Miranda", Body::Uranus},
    {Body::Ariel, "Ariel", Body::Uranus},
    {Body::Umbriel, "Umbriel", Body::Uranus},
    {Body::Titania, "Titania", Body::Uranus},
    {Body::Oberon, "Oberon", Body::Uranus},
    {Body::Neptune, "Neptune", Body::Sun},
    {Body::Pluto, "Pluto", Body::Sun},
};
// clang-format on

constexpr bool rowsFollowEnum() {
  // Each row must stand at the index its enumerator has: Moon, for example, at 4. A row missing at
  // the end leaves a zeroed entry, whose `body` is the Sun's value, and fails too.
  for (int i = 0; i < kBodyCount; ++i) {
    if (static_cast<int>(kBodyRows[i].body) != i) return false;
  }
  return true;
}
// bodyName and parentOf index the table with the enum value and do not compare `body`, so a
// misplaced row would give wrong names and parents without any error.
static_assert(rowsFollowEnum(), "kBodyRows must list the bodies in enum order");

constexpr std::array<Body, kBodyCount> makeBodyList() {
  std::array<Body, kBodyCount> list{};
  for (int i = 0; i < kBodyCount; ++i) list[i] = kBodyRows[i].body;
  return list;
}
constexpr std::array<Body, kBodyCount> kBodyList = makeBodyList();

}  // namespace

// The list is a constant of this file, so the reference stays valid for the whole run.
const std::array<Body, kBodyCount>& allBodies() { return kBodyList; }

std::string_view bodyName(Body body) { return kBodyRows[static_cast<int>(body)].name; }

// The match is exact, including case: "moon" finds nothing.
std::optional<Body> bodyFromName(std::string_view name) {
  for (const BodyRow& row : kBodyRows) {
    if (name == row.name) return row.body;
  }
  return std::nullopt;
}

// Gives the Sun for the Sun itself, so a walk up the parents has to stop there, as heliocentricKm
// does.
Body parentOf(Body body) { return kBodyRows[static_cast<int>(body)].parent; }

// Planets, Pluto and the Sun itself have the Sun as parent and give false; Titan, with Saturn,
// gives true.
bool isMoon(Body body) {
  const Body parent = parentOf(body);
  return parent != Body::Sun;
}

}  // namespace orbelia::astro
