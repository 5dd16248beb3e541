// Reading the d3-celestial constellation figures and pinning every vertex on its catalogue
// star, so that each figure runs exactly through the stars the program draws.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tools/startables/Catalogue.h"

namespace orbelia::startables {

// A vertex as the figures give it: RA folded to −180..180 and Dec, both in degrees.
struct FigurePoint {
  double raDeg = 0;
  double decDeg = 0;
};

struct FigurePolyline {
  std::string figure;  // the constellation's abbreviation, "Ori"
  int feature = 0;     // 1-based number of the figure in the input (Serpens has two)
  int number = 0;      // 1-based within its figure
  std::vector<FigurePoint> points;
};

// Parses the GeoJSON FeatureCollection of MultiLineStrings. Throws InputError naming the
// figure, polyline and point (or the line and column of a syntax error).
std::vector<FigurePolyline> parseFigures(const std::string& json, const std::string& fileName);

// A figure segment between two stars, as indices into the star table.
struct FigureSegment {
  std::string figure;
  std::size_t starA = 0;
  std::size_t starB = 0;
};

struct FigureTable {
  std::vector<FigureSegment> segments;  // figure by figure, in the input's order
  std::size_t figureCount = 0;          // figures (input features) with at least one segment
  std::size_t vertexCount = 0;          // distinct stars joined
};

// The largest distance, in degrees, between an input vertex and the star it is pinned on.
constexpr double kMaxVertexOffsetDeg = 0.1;
// Stars this close to a vertex, in degrees, are one point on screen: a double star whose
// brighter member is the one the figure means, even where the fainter lies a hair nearer.
constexpr double kSameSpotDeg = 0.01;

// Pins every vertex on its star of the table (by rounded position): the brightest within
// kSameSpotDeg, else the nearest. Throws InputError for a vertex with no star within
// kMaxVertexOffsetDeg. Segments that come out of zero length, or join two stars already
// joined, are left out and reported on `notes`.
FigureTable matchFigures(const std::vector<FigurePolyline>& polylines,
                         const std::vector<StarRow>& stars, const std::string& fileName,
                         std::ostream& notes);

// The unit vector of a star's table position in the figures' own axes:
// (cos δ sin α, sin δ, cos δ cos α).
std::array<float, 3> figureVertex(const StarRow& star);

}  // namespace orbelia::startables
