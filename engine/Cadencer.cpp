// Step lengths with their cap, handed to the scene and the program's handler.
#include "engine/Cadencer.h"

#include <algorithm>

#include "engine/Scene.h"

namespace orbelia::engine {

std::optional<double> Cadencer::step(double nowS) {
  const std::optional<double> previous = lastReadingS_;
  lastReadingS_ = nowS;
  if (!enabled) return std::nullopt;
  // A clock that runs backwards gives no negative step.
  const double deltaS = previous ? std::clamp(nowS - *previous, 0.0, maxDeltaTimeS) : 0.0;
  currentTimeS_ += deltaS;
  if (scene_ != nullptr) scene_->progress(deltaS);
  if (onProgress) onProgress(deltaS, currentTimeS_);
  return deltaS;
}

}  // namespace orbelia::engine
