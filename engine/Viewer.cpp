// The viewer's frame counting; drawing is handed to its renderer.
#include "engine/Viewer.h"

#include "engine/FlareVisibility.h"

namespace orbelia::engine {

// Counts each frame, updates flare visibility from the camera, then hands the frame to the
// renderer if there is one. Counting needs neither camera nor renderer. Both counters advance
// together, but resetting the rate clears only one, so framesRendered keeps its total.
Viewer::Viewer(Scene& scene, std::unique_ptr<Renderer> renderer)
    : scene_(scene), renderer_(std::move(renderer)) {}

Viewer::~Viewer() = default;

void Viewer::render(int widthPx, int heightPx) {
  const ViewPort whole{{0, 0, widthPx, heightPx}, true};
  render(widthPx, heightPx, {&whole, 1});
}

void Viewer::render(int surfaceWidthPx, int surfaceHeightPx, std::span<const ViewPort> views) {
  ++framesTotal_;
  ++framesSinceReset_;
  if (camera != nullptr) {
    for (const ViewPort& view : views) {
      // Only the first primary view with an area is used; without one, flare visibility is not
      // updated this frame.
      if (view.primary && !view.rect.empty()) {
        updateFlareVisibility(scene_.root(), *camera, view.rect.width(), view.rect.height());
        break;
      }
    }
  }
  if (renderer_) renderer_->render(*this, scene_, surfaceWidthPx, surfaceHeightPx, views);
}

bool Viewer::prepareAhead() { return renderer_ && renderer_->prepareAhead(scene_); }

void Viewer::releaseResources(bool contextCurrent) {
  if (renderer_) renderer_->releaseResources(contextCurrent);
}

std::size_t Viewer::resourceCount() const { return renderer_ ? renderer_->resourceCount() : 0; }

double Viewer::measuredFrameRate(double nowS) const {
  const double elapsedS = nowS - resetTimeS_;
  // 90 frames over 1.5 s give 60; a reading at or before the reset gives 0 rather than a division
  // by zero.
  return elapsedS > 0 ? double(framesSinceReset_) / elapsedS : 0.0;
}

void Viewer::resetFrameRateCounter(double nowS) {
  framesSinceReset_ = 0;
  resetTimeS_ = nowS;
}

}  // namespace orbelia::engine
