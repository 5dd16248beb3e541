// Earth from NASA's Blue Marble (xplanet-images' earth.jpg): area-averaged down to 1024 x 512
// and turned half a revolution so the left edge is longitude 0, not -180.
#include "Generators.h"
#include "ImageFiles.h"

namespace orbelia::tools {

RgbImage makeEarth(const std::string& jpegPath) {
  constexpr double kSourceLeftEdgeEastDeg = -180;
  return toRgb8(resampleMap(decodeJpeg(jpegPath), 1024, 512, kSourceLeftEdgeEastDeg));
}

}  // namespace orbelia::tools
