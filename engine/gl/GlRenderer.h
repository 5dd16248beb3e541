// The OpenGL 1.1 renderer: base state, projection, view, lights, then the object tree in
// drawing order with the HUD last.
#pragma once

#include <memory>

#include "engine/Viewer.h"

namespace orbelia::engine {

std::unique_ptr<Renderer> createGlRenderer();

}  // namespace orbelia::engine
