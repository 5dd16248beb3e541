// The loaders of the built-in star and figure tables.
#include "scene/StarTables.h"

namespace orbelia::scene {

void LoadStarCatalogue(engine::SkyDome* dome) {
  if (dome == nullptr) return;
  dome->clearStars();
  for (const TStarRecord& r : StarCatalogue) dome->addStar({r.RA, r.Dec, r.Magnitude, r.Color});
}

void LoadConstellationFigures(engine::Lines* lines) {
  if (lines == nullptr) return;
  lines->clearNodes();
  for (const TConstellationSegment& s : ConstellationSegments) {
    lines->addNode({s.A.x, s.A.y, s.A.z});
    lines->addNode({s.B.x, s.B.y, s.B.z});
  }
}

}  // namespace orbelia::scene
