// The fixed-function material model on GL: colours, culling, blending, and textures prepared
// and uploaded on first use. Renderer-internal.
#pragma once

#include <array>

#include "engine/Material.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GlResources.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// A colour as the four floats that glLightfv and glMaterialfv take.
inline std::array<GLfloat, 4> glRgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Sets lighting, colours, culling, blending and texture for a material on 3D geometry.
void applyMaterial(const Material& material, RenderPass& pass);
// Prepares and uploads a texture as its settings ask, in the pass's context.
GlTexture createTexture(const Texture& texture, const RenderPass& pass);
// Binds the material's texture (uploading it on first use); false when it has none.
bool bindMaterialTexture(const Material& material, RenderPass& pass);
// Makes the material's texture now, if it has one, instead of at its first drawing.
void prepareMaterialTexture(const Material& material, const RenderPass& pass);
// Sets blending and alpha test for a blending mode (alpha-0 fragments discarded when blended).
void applyBlending(BlendingMode mode);

}  // namespace orbelia::engine
