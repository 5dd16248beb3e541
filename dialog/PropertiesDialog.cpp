// The slider's rounding of a stored focal length, and the lists' selections read back.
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

std::int32_t choiceIndex(std::int64_t selected, std::size_t choiceCount) {
  if (selected < 0 || static_cast<std::uint64_t>(selected) >= choiceCount) return 0;
  return static_cast<std::int32_t>(selected);
}

}  // namespace orbelia::dialog
