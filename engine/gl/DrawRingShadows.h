// The rings' shadow on their planet: a pass over the planet's lit far side. Renderer-internal.
#pragma once

#include "engine/Objects.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// After a sphere's geometry: the shadows its rings cast on it.
void drawRingShadowsOnSphere(const Sphere& sphere, RenderPass& pass);
// Makes the ring's shadow map for the Sun's height over the ring plane (its sine) now, instead
// of at its first drawing.
void prepareRingShadowOnSphere(const Disk& disk, double sine, RenderPass& pass);

}  // namespace orbelia::engine
