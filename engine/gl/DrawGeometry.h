// Geometry of spheres and lines in display lists built once and rebuilt on change, and the
// eye-centred sky dome. Renderer-internal.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Objects.h"
#include "engine/gl/GlResources.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// Returns the object's display list, compiling it with build() when missing or stale.
template <typename Build>
const GlDisplayList& geometryList(RenderCacheSlot& slot, std::uint32_t revision,
                                  const RenderPass& pass, Build&& build) {
  auto compile = [&] {
    auto fresh = std::make_unique<GeometryCache>();
    fresh->list = GlDisplayList::create(pass.glNames);
    fresh->revision = revision;
    glNewList(fresh->list.name(), GL_COMPILE);
    build();
    glEndList();
    return fresh;
  };
  auto isCurrent = [revision](const GeometryCache& cache) { return cache.revision == revision; };
  return cachedRenderData<GeometryCache>(slot, compile, isCurrent).list;
}

// Loads the object's model-view (eye-centred under a sky dome) with the 3D projection.
void loadModelView(const SceneObject& object, RenderPass& pass);

// Draws the sphere, then what light adds to it: its night lights, its rings' shadows and its
// glows.
void drawSphere(const Sphere& sphere, RenderPass& pass);
void drawLines(const Lines& lines, RenderPass& pass);
void drawSkyDome(const SkyDome& dome, RenderPass& pass);

// Makes a sphere's display lists now instead of at their first drawing.
void prepareSphereGeometry(const Sphere& sphere, const RenderPass& pass);

}  // namespace orbelia::engine
