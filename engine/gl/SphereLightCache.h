// What the passes drawn over a sphere keep of it, in the sphere's own light cache: its
// vertices on the shared grid at its radius, and each pass's figures. Renderer-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/LightGeometry.h"
#include "engine/NightLights.h"
#include "engine/Objects.h"
#include "engine/gl/GlResources.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

struct SphereLightCache : RenderCache {
  // What the positions were made of.
  std::uint32_t revision = 0;
  int stacks = 0;
  int slices = 0;
  float radius = 0;
  // The grid's positions at the sphere's radius, as its display list has them.
  std::vector<double> positions;

  // The night lights' pass, per vertex of the grid: colour (white, alpha = weight), weight,
  // facing the eye; this frame's quads as runs and as the indices of their corners.
  struct NightLights {
    std::shared_ptr<const Image> map;        // the night map quadHasLight was checked against
    std::vector<std::uint8_t> quadHasLight;  // per quad, stacks x slices
    std::vector<std::uint8_t> colors;
    std::vector<float> weights;
    std::vector<std::uint8_t> facing;
    std::vector<QuadRun> runs;
    std::vector<unsigned int> indices;
  } nightLights;

  // The shadow of a ring on the sphere, with what it was worked out for: worked out again when
  // the Sun has moved in the sphere's frame or anything else differs.
  struct RingShade {
    bool made = false;
    FaceProperties face;
    DiskFrame ring;
    double innerRadius = 0;
    double outerRadius = 0;
    Vec3d light;
    RingShadeOnSphere shade;
  } ringShade;

  bool valid() const { return true; }
};

// The sphere's cache with its grid, made afresh when its geometry has changed.
inline SphereLightCache& sphereLightCache(const Sphere& sphere, const SphereGrid& grid) {
  auto isCurrent = [&](const SphereLightCache& cache) {
    return cache.revision == sphere.geometryRevision() && cache.stacks == grid.stacks &&
           cache.slices == grid.slices && cache.radius == sphere.radius();
  };
  auto make = [&] {
    auto fresh = std::make_unique<SphereLightCache>();
    fresh->revision = sphere.geometryRevision();
    fresh->stacks = grid.stacks;
    fresh->slices = grid.slices;
    fresh->radius = sphere.radius();
    fresh->positions = spherePositions(grid, sphere.radius());
    return fresh;
  };
  return cachedRenderData<SphereLightCache>(sphere.lightCache(), make, isCurrent);
}

}  // namespace orbelia::engine
