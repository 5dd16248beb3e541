// The frame driver: turns the clock readings it is given into capped step lengths, hands
// them to every scene object and then to the program's handler.
#pragma once

#include <functional>
#include <optional>

namespace orbelia::engine {

class Scene;

class Cadencer {
 public:
  explicit Cadencer(Scene* scene = nullptr) : scene_(scene) {}

  void setScene(Scene* scene) { scene_ = scene; }
  bool enabled = true;
  // Longest step in seconds; real time beyond it is dropped.
  double maxDeltaTimeS = 0.05;
  // The program's handler: the step in seconds and the cadencer time after it.
  std::function<void(double deltaTimeS, double newTimeS)> onProgress;

  // One step at the clock reading nowS (seconds, any origin): deltaTime = min(now − previous,
  // max), 0 on the first reading; then every scene object's progress, then onProgress.
  // A disabled cadencer only notes the reading. Returns the step given, if any.
  std::optional<double> step(double nowS);
  // Cadencer time: the sum of the steps given so far, in seconds.
  double currentTimeS() const { return currentTimeS_; }

 private:
  Scene* scene_ = nullptr;
  std::optional<double> lastReadingS_;
  double currentTimeS_ = 0;
};

}  // namespace orbelia::engine
