// Whether each lens flare's centre is on screen: projection arithmetic over the camera, done
// before a frame is drawn so that the drawing only reads it. Portable: no GL.
#pragma once

#include "engine/Camera.h"
#include "engine/Objects.h"

namespace orbelia::engine {

// True while the flare's world position lies in front of the camera and projects inside (or
// on the edge of) its widthPx × heightPx view.
bool flareInView(const LensFlare& flare, const Camera& camera, int widthPx, int heightPx);

// Records flareInView on every lens flare at or below root; its fade and its drawing read it.
void updateFlareVisibility(SceneObject& root, const Camera& camera, int widthPx, int heightPx);

}  // namespace orbelia::engine
