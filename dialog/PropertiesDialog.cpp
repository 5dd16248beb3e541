// The slider's rounding of a stored focal length.
#include "dialog/PropertiesDialog.h"

#include <algorithm>
#include <cmath>

namespace orbelia::dialog {

std::int32_t trackBarPosition(double focalLength) {
  if (std::isnan(focalLength)) return kFocalLengthDefault;
  const double rounded =
      std::nearbyint(std::clamp(focalLength, double{kFocalLengthMin}, double{kFocalLengthMax}));
  return static_cast<std::int32_t>(rounded);
}

}  // namespace orbelia::dialog
