// Drawing order of siblings: declaration order, blended ones after, far to near.
#include "engine/DrawOrder.h"

#include <algorithm>

#include "engine/Objects.h"

namespace orbelia::engine {

// Sorts visible children into opaque ones first, then blended ones from far to near, so that each
// blended object mixes with what is already drawn behind it. drawsBlended makes the split; an
// object that is no MaterialObject counts as opaque. The list borrows its pointers from the
// parent's children.
bool drawsBlended(const SceneObject& object) {
  const auto* withMaterial = dynamic_cast<const MaterialObject*>(&object);
  return withMaterial != nullptr && withMaterial->effectiveMaterial().blended();
}

void childrenInDrawOrder(const SceneObject& parent, const Vec3d& eyeWorld,
                         std::vector<const SceneObject*>& out) {
  out.clear();
  for (const auto& child : parent.children()) {
    if (child->visible() && !drawsBlended(*child)) out.push_back(child.get());
  }
  // An index rather than an iterator, because the pushes below may reallocate the vector.
  const size_t firstBlended = out.size();
  for (const auto& child : parent.children()) {
    if (child->visible() && drawsBlended(*child)) out.push_back(child.get());
  }
  auto distance2 = [&eyeWorld](const SceneObject* o) {
    const Vec3d d = o->absolutePositionD() - eyeWorld;
    return dot(d, d);
  };
  // Squared distances order the same as real ones. Being stable, the sort keeps declaration order
  // at equal distances, so such objects do not swap between frames.
  std::stable_sort(
      out.begin() + std::ptrdiff_t(firstBlended), out.end(),
      [&](const SceneObject* a, const SceneObject* b) { return distance2(a) > distance2(b); });
}

}  // namespace orbelia::engine
