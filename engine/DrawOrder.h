// The order in which an object's children are drawn: opaque ones in declaration order, then
// the ones whose material blends, farthest from the eye first; hidden ones left out.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace orbelia::engine {

// True for objects drawn with a blending material (transparency or additive).
bool drawsBlended(const SceneObject& object);

// Fills out (cleared first) with parent's visible children in drawing order.
void childrenInDrawOrder(const SceneObject& parent, const Vec3d& eyeWorld,
                         std::vector<const SceneObject*>& out);

}  // namespace orbelia::engine
