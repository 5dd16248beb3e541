// The renderer's light effects on bodies and rings, called from the geometry's drawing.
// Renderer-internal.
#pragma once

#include "engine/Objects.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// For a star with limb darkening: lights the sphere's map so that it darkens towards the limb,
// before its geometry is drawn. False (and nothing changed) when it has none or no GL light is
// left to do it with; otherwise endLimbDarkening follows the geometry.
bool beginLimbDarkening(const Sphere& sphere, RenderPass& pass);
void endLimbDarkening(RenderPass& pass);

// After a sphere's geometry: the shadows its rings cast on it, then its atmosphere's glow and
// its glow as a star.
void drawSphereLight(const Sphere& sphere, RenderPass& pass);
// Its atmosphere's glow and its glow as a star alone, which reach beyond the body.
void drawSphereGlow(const Sphere& sphere, RenderPass& pass);
void drawRingShadowsOnSphere(const Sphere& sphere, RenderPass& pass);
void drawAtmosphere(const Sphere& sphere, RenderPass& pass);
void drawStarGlow(const Sphere& sphere, RenderPass& pass);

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
