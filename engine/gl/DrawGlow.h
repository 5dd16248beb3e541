// Glows and limb darkening: an atmosphere's haze at the limb and a star's glow about its
// apparent disc, and a star's map dimmed towards the limb. Renderer-internal.
#pragma once

#include "engine/Objects.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// For a star with limb darkening: lights the sphere's map so that it darkens towards the limb,
// before its geometry is drawn. False (and nothing changed) when it has none or no GL light is
// left to do it with; otherwise endLimbDarkening follows the geometry.
bool beginLimbDarkening(const Sphere& sphere, RenderPass& pass);
void endLimbDarkening(RenderPass& pass);

// Its atmosphere's glow and its glow as a star, which reach beyond the body.
void drawSphereGlow(const Sphere& sphere, RenderPass& pass);
void drawAtmosphere(const Sphere& sphere, RenderPass& pass);
void drawStarGlow(const Sphere& sphere, RenderPass& pass);

}  // namespace orbelia::engine
