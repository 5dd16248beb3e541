// The C++ sources that compile the two tables into the program.
#pragma once

#include <string>
#include <vector>

#include "tools/startables/Catalogue.h"
#include "tools/startables/Figures.h"

namespace orbelia::startables {

// The shortest literal that reads back as exactly `value` ("0.24353237f", "1.0f").
std::string floatLiteral(float value);

// scene/StarCatalogue.cpp: the star records in table order.
std::string starCatalogueSource(const std::vector<StarRow>& stars);

// scene/ConstellationSegments.cpp: the segments' end points as unit vectors.
std::string constellationSegmentsSource(const FigureTable& figures,
                                        const std::vector<StarRow>& stars);

}  // namespace orbelia::startables
