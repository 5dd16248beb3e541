// Shadows between a planet and its rings: the rings' shadow on the planet, a pass over the
// planet's lit far side, and the choice of how a ring is drawn with the planet's shadow on it.
// Renderer-internal.
#pragma once

#include "engine/Objects.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// After a sphere's geometry: the shadows its rings cast on it.
void drawRingShadowsOnSphere(const Sphere& sphere, RenderPass& pass);

// Around a disk's plain geometry, its material and model-view applied. beginRingLight draws a
// ring thin on screen whole (lines take over from polygons that would break into dots) and then
// returns true; otherwise it may bind a filtered copy of the ring's image and returns false.
// endRingLight follows the plain geometry with the shadow of the sphere the ring belongs to.
bool beginRingLight(const Disk& disk, RenderPass& pass);
void endRingLight(const Disk& disk, RenderPass& pass);
// Makes a ring's filtered image and its shadows for the Sun as it stands now, instead of at
// their first drawing.
void prepareRingLight(const Disk& disk, RenderPass& pass);

}  // namespace orbelia::engine
