// The lens flares' on-screen test.
#include "engine/FlareVisibility.h"

namespace orbelia::engine {

// Projects each flare's centre through the camera's current view and frustum, and stores on the
// flare whether it falls within the viewport. The result is a snapshot, so it must be refreshed
// after the camera or a flare moves.
bool flareInView(const LensFlare& flare, const Camera& camera, int widthPx, int heightPx) {
  const Vec3d eyePoint = camera.viewMatrix().transformPoint(flare.absolutePositionD());
  double x = 0, y = 0;
  // The projection comes first because x and y are set only when it succeeds.
  return projectToView(camera.frustum(widthPx, heightPx), widthPx, heightPx, eyePoint, x, y) &&
         x >= 0 && x <= widthPx && y >= 0 && y <= heightPx;
}

void updateFlareVisibility(SceneObject& root, const Camera& camera, int widthPx, int heightPx) {
  forEachInTree(root, [&](SceneObject& object) {
    if (auto* flare = dynamic_cast<LensFlare*>(&object)) {
      flare->setInView(flareInView(*flare, camera, widthPx, heightPx));
    }
  });
}

}  // namespace orbelia::engine
