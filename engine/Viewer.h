// The viewer: renders the scene through its camera into the current GL context (clear,
// projection, view, light, the object tree in drawing order, HUD last) and counts frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Camera.h"
#include "engine/GlCapabilities.h"
#include "engine/Math.h"
#include "engine/Scene.h"

namespace orbelia::engine {

class Viewer {
 public:
  explicit Viewer(Scene& scene);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  Camera* camera = nullptr;
  bool depthTest = true;
  bool faceCulling = true;  // back faces culled unless a material says fcNoCull
  bool lighting = true;
  Color ambientColor{0.2f, 0.2f, 0.2f, 1};  // global ambient light
  Color backgroundColor{212 / 255.0f, 208 / 255.0f, 200 / 255.0f, 1};
  // How stars are made round; unset, the first frame large enough to probe decides.
  std::optional<RoundPoints> roundPoints;

  // Draws one frame of widthPx × heightPx into the GL context current on this thread.
  void render(int widthPx, int heightPx);

  // Frames per second rendered since the last reset, at the clock reading nowS (seconds).
  double measuredFrameRate(double nowS) const;
  void resetFrameRateCounter(double nowS);
  std::uint64_t framesRendered() const { return framesTotal_; }
  // How the last frame made its stars round.
  RoundPoints roundPointsInUse() const;

 private:
  struct Capabilities;
  Scene& scene_;
  std::unique_ptr<Capabilities> capabilities_;
  std::uint64_t framesTotal_ = 0;
  std::uint64_t framesSinceReset_ = 0;
  double resetTimeS_ = 0;
};

}  // namespace orbelia::engine
