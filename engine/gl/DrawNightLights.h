// The night-lights pass of the renderer: a body's night map added over its unlit side, each
// vertex weighted by how far the Sun is below its horizon. Renderer-internal.
#pragma once

namespace orbelia::engine {

class Sphere;
struct RenderPass;

// Adds the night lights of the sphere's material (when it has any) over its unlit side; needs
// the sphere's model-view loaded, the Sun's position in the pass and lighting on.
void drawNightLights(const Sphere& sphere, RenderPass& pass);

// Works out ahead, for idle time, what the first sight of the sphere's night would otherwise
// work out inside a frame: its vertices and which quads of its night map carry light. True
// when it made something.
bool prepareNightLights(const Sphere& sphere, const RenderPass& pass);

}  // namespace orbelia::engine
