// GeoJSON figures to segments between catalogue stars.
#include "tools/startables/Figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <utility>

namespace orbelia::startables {
namespace {

using nlohmann::json;

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// A unit vector with z towards the celestial pole. It serves only to measure angles in this file;
// figureVertex returns its vectors in a different axis order.
struct Direction {
  double x, y, z;
};

// Right ascension about the pole, declination from the equator.
Direction directionOf(double raDeg, double decDeg) {
  const double ra = raDeg * kRadPerDeg, dec = decDeg * kRadPerDeg;
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

double angleDeg(const Direction& a, const Direction& b) {
  // The chord is exact for tiny angles, where acos of a dot product is not.
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  // Half the chord is the sine of half the angle. The min keeps a rounding excess above 1 for
  // opposite directions from making asin return NaN.
  return 2 * std::asin(std::min(1.0, std::sqrt(dx * dx + dy * dy + dz * dz) / 2)) / kRadPerDeg;
}

// Turns the parser's 1-based byte position into a 1-based line and column by walking over the
// bytes before it. An error at byte 4 of "{", newline, space, "x" gives 2:2. Columns count bytes,
// so a multi-byte character advances them by more than one.
std::string lineAndColumn(const std::string& text, std::size_t byte) {
  // An error at the end of the input can lie past the last byte.
  byte = std::min(byte, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

std::string formatDeg(double value) {
  char buffer[32];
  // snprintf cuts off what does not fit, so a huge out-of-range coordinate is shortened in the
  // message and cannot overrun the buffer.
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  return buffer;
}

}  // namespace

// Walks features, polylines and points in input order, checking each level's shape before reading
// into it. The first fault throws, so the caller gets either the complete list or nothing. A
// feature with an empty coordinates array adds no polyline.
std::vector<FigurePolyline> parseFigures(const std::string& text, const std::string& fileName) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    throw InputError(fileName + ":" + lineAndColumn(text, e.byte) + ": not valid JSON (" +
                     e.what() + ")");
  }
  if (!root.is_object() || !root.contains("features") || !root["features"].is_array()) {
    throw InputError(fileName + ": not a FeatureCollection with a \"features\" array");
  }
  std::vector<FigurePolyline> polylines;
  int featureNumber = 0;
  for (const json& feature : root["features"]) {
    ++featureNumber;
    std::string where = fileName + ": feature " + std::to_string(featureNumber);
    // The order of these tests matters: a const json object must not be indexed with a key it
    // lacks, so contains comes before each lookup.
    if (!feature.is_object() || !feature.contains("id") || !feature["id"].is_string() ||
        feature["id"].get<std::string>().empty()) {
      throw InputError(where + ": no figure name (\"id\")");
    }
    const std::string figure = feature["id"].get<std::string>();
    where += " (" + figure + ")";
    const json* geometry = feature.contains("geometry") ? &feature["geometry"] : nullptr;
    // A JSON null geometry is caught by is_object, an absent one by the null pointer.
    if (geometry == nullptr || !geometry->is_object() || !geometry->contains("type") ||
        (*geometry)["type"] != "MultiLineString" || !geometry->contains("coordinates") ||
        !(*geometry)["coordinates"].is_array()) {
      throw InputError(where + ": geometry is not a MultiLineString with coordinates");
    }
    int number = 0;
    for (const json& line : (*geometry)["coordinates"]) {
      ++number;
      const std::string lineWhere = where + ", polyline " + std::to_string(number);
      if (!line.is_array() || line.size() < 2) {
        throw InputError(lineWhere + ": not a list of at least two points");
      }
      FigurePolyline polyline{figure, featureNumber, number, {}};
      int pointNumber = 0;
      for (const json& point : line) {
        ++pointNumber;
        const std::string pointWhere = lineWhere + ", point " + std::to_string(pointNumber);
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
            !point[1].is_number()) {
          throw InputError(pointWhere + ": not an [RA, Dec] pair of numbers");
        }
        const double ra = point[0].get<double>(), dec = point[1].get<double>();
        // Both ends are allowed, so -180 and 180 are two spellings of the same meridian.
        if (!(ra >= -180 && ra <= 180) || !(dec >= -90 && dec <= 90)) {
          throw InputError(pointWhere + ": [" + formatDeg(ra) + ", " + formatDeg(dec) +
                           "] is outside RA -180..180, Dec -90..90");
        }
        polyline.points.push_back({ra, dec});
      }
      polylines.push_back(std::move(polyline));
    }
  }
  return polylines;
}

// Pins each polyline's points on stars, then joins neighbouring stars into segments. `stars` must
// be sorted brightest first, as buildStarTable leaves it, and the returned indices hold only while
// that order is kept. Each vertex may scan the whole table.
FigureTable matchFigures(const std::vector<FigurePolyline>& polylines,
                         const std::vector<StarRow>& stars, const std::string& fileName,
                         std::ostream& notes) {
  std::vector<Direction> starDirections;
  starDirections.reserve(stars.size());
  for (const StarRow& s : stars) {
    starDirections.push_back(directionOf(s.raHundredthsDeg / 100.0, s.decHundredthsDeg / 100.0));
  }
  // The vertex's star: the brightest on the same spot, else the nearest. The table is sorted
  // brightest first, so the first star on the spot is the brightest there.
  auto nearestStar = [&](const FigurePoint& p, const std::string& where) {
    const Direction d = directionOf(p.raDeg < 0 ? p.raDeg + 360 : p.raDeg, p.decDeg);
    std::size_t best = 0;
    // Larger than any real angle, so the first star compared replaces it. With an empty table it
    // stays, and the check below throws before stars[best] is used.
    double bestAngle = 360;
    for (std::size_t i = 0; i < starDirections.size(); ++i) {
      const double angle = angleDeg(d, starDirections[i]);
      // Returns at once, even if a later star is closer: one 0.008 degrees away wins over a
      // fainter one at 0.002.
      if (angle <= kSameSpotDeg) return i;
      // The strict comparison keeps the earlier star, which is at least as bright, when two are
      // equally far.
      if (angle < bestAngle) {
        bestAngle = angle;
        best = i;
      }
    }
    if (bestAngle > kMaxVertexOffsetDeg) {
      std::string nearest = stars.empty() ? "no stars at all"
                                          : "the nearest, HR " + std::to_string(stars[best].hr) +
                                                ", is " + formatDeg(bestAngle) + " deg away";
      throw InputError(where + ": no catalogue star within " + formatDeg(kMaxVertexOffsetDeg) +
                       " deg of [" + formatDeg(p.raDeg) + ", " + formatDeg(p.decDeg) + "]; " +
                       nearest);
    }
    return best;
  };

  FigureTable table;
  // Shared by all figures, so a pair joined in one figure is left out of every later one too.
  std::set<std::pair<std::size_t, std::size_t>> joined;
  std::set<std::size_t> vertices;
  std::set<int> figures;
  for (const FigurePolyline& line : polylines) {
    const std::string where =
        fileName + ": figure " + line.figure + ", polyline " + std::to_string(line.number);
    std::vector<std::size_t> onStars;
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      // The whole polyline is pinned before its first segment is made, so a vertex without a star
      // throws before this polyline writes any notes.
      onStars.push_back(nearestStar(line.points[i], where + ", point " + std::to_string(i + 1)));
    }
    for (std::size_t i = 0; i + 1 < onStars.size(); ++i) {
      const std::size_t a = onStars[i], b = onStars[i + 1];
      const std::string segmentWhere =
          where + ", points " + std::to_string(i + 1) + "-" + std::to_string(i + 2) + " (HR " +
          std::to_string(stars[a].hr) + " - HR " + std::to_string(stars[b].hr) + ")";
      // Only this segment is dropped; the next one starts from the same star, so the line stays
      // connected.
      if (a == b) {
        notes << segmentWhere << ": both ends on one star, left out\n";
        continue;
      }
      // minmax puts the smaller index first, so 3-5 and 5-3 count as the same join.
      if (!joined.insert(std::minmax(a, b)).second) {
        notes << segmentWhere << ": these stars are already joined, left out\n";
        continue;
      }
      table.segments.push_back({line.figure, a, b});
      // Counted only after both checks, so a star or figure whose segments were all left out does
      // not enter the totals.
      vertices.insert(a);
      vertices.insert(b);
      // Keyed by feature number, not name, so two features with the same name count as two
      // figures.
      figures.insert(line.feature);
    }
  }
  table.figureCount = figures.size();
  table.vertexCount = vertices.size();
  return table;
}

// Uses the same rounded table position that matchFigures measured against. RA 0 on the equator
// gives (0, 0, 1), RA 90 gives (1, 0, 0) and the north pole (0, 1, 0), up to rounding. The work is
// done in double and narrowed to float only at the end.
std::array<float, 3> figureVertex(const StarRow& star) {
  const double ra = star.raHundredthsDeg / 100.0 * kRadPerDeg;
  const double dec = star.decHundredthsDeg / 100.0 * kRadPerDeg;
  return {float(std::cos(dec) * std::sin(ra)), float(std::sin(dec)),
          float(std::cos(dec) * std::cos(ra))};
}

}  // namespace orbelia::startables
