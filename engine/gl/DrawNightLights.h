// The night-lights pass of the renderer: a body's night map added over its unlit side, each
// vertex weighted by how far the Sun is below its horizon. Renderer-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/NightLights.h"

namespace orbelia::engine {

class Sphere;
struct RenderPass;

// Vertex arrays of the spheres that carry night lights, their vertices computed as their
// display lists compute them, so that the pass lands on the same depths.
class NightLightsMeshes {
 public:
  struct Mesh {
    float radius = 0;
    int slices = 0;
    int stacks = 0;
    std::shared_ptr<const Image> map;        // the night map the quads were checked against
    std::vector<std::uint8_t> quadHasLight;  // per quad, stacks x slices
    // Per vertex, (stacks + 1) x (slices + 1) from the north pole: position, texture
    // coordinate, colour (white, alpha = weight), unit normal, weight, facing the eye.
    std::vector<double> positions;
    std::vector<double> texCoords;
    std::vector<std::uint8_t> colors;
    std::vector<double> normals;
    std::vector<float> weights;
    std::vector<std::uint8_t> facing;
    // This frame's quads: as runs, and as the indices of their corners.
    std::vector<QuadRun> runs;
    std::vector<unsigned int> indices;
  };

  // The mesh of the sphere's current radius, slices and stacks with that night map, built on
  // first use.
  Mesh& meshFor(const Sphere& sphere, const std::shared_ptr<const Image>& map);

 private:
  std::vector<std::unique_ptr<Mesh>> meshes_;
};

// Adds the night lights of the sphere's material (when it has any) over its unlit side; needs
// the sphere's model-view loaded, the Sun's position in the pass and lighting on.
void drawNightLights(const Sphere& sphere, RenderPass& pass);

}  // namespace orbelia::engine
