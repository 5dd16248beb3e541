// The night-lights pass: a second pass over a sphere that carries night lights, lighting off,
// its night map modulated by per-vertex weights worked out here from the Sun's direction in
// the body's frame, added onto the dim night side. Only the quads that carry a weight, may
// face the eye and lie under some light are sent, so the day side and the dark seas cost
// nothing to fill. OpenGL 1.1 vertex arrays.
#include "engine/gl/DrawNightLights.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gl/DrawMaterial.h"
#include "engine/gl/SphereLightCache.h"

namespace orbelia::engine {
namespace {

using NightMesh = SphereLightCache::NightLights;

// A body smaller than this on screen (radius, pixels) shows no lights worth a pass.
constexpr double kSmallestRadiusPx = 1;

// Weights and facing flags of every grid vertex for the Sun and the eye in the body's frame.
void weighVertices(NightMesh& m, const SphereGrid& grid, double radius, const Vec3d& sunDirection,
                   const Vec3d& eye) {
  const double eyeDistance = length(eye);
  const double reachRad = seenReachRad(radius, eyeDistance, quadSpanRad(grid.slices, grid.stacks));
  const double seenAbove = eyeDistance * std::cos(reachRad);
  m.weights.resize(grid.size());
  m.facing.resize(grid.size());
  m.colors.resize(grid.size() * 4, 255);
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const Vec3d& n = grid.unit[k];
    m.weights[k] = nightLightsWeight(dot(n, sunDirection));
    m.facing[k] = dot(n, eye) >= seenAbove ? 1 : 0;
  }
}

// Each vertex's alpha is its weight; the runs' quads become one list of indices.
void prepareQuads(NightMesh& m, const SphereGrid& grid) {
  for (std::size_t k = 0; k < m.weights.size(); ++k) {
    m.colors[4 * k + 3] = static_cast<std::uint8_t>(std::lround(m.weights[k] * 255.0f));
  }
  m.indices.clear();
  for (const QuadRun& run : m.runs) {
    for (int j = run.firstSlice; j < run.firstSlice + run.count; ++j) {
      // Counter-clockwise seen from outside, as the strip's quad. Each quad of a latitude-
      // longitude sphere is planar (an isosceles trapezoid), so how a GL splits it into
      // triangles does not move its depths.
      m.indices.insert(
          m.indices.end(),
          {GLuint(grid.index(run.stack, j)), GLuint(grid.index(run.stack + 1, j)),
           GLuint(grid.index(run.stack + 1, j + 1)), GLuint(grid.index(run.stack, j + 1))});
    }
  }
}

void drawQuads(const NightMesh& m, const SphereGrid& grid, const std::vector<double>& positions) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, positions.data());
  glTexCoordPointer(2, GL_DOUBLE, 0, grid.texCoords.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, m.colors.data());
  glDrawElements(GL_QUADS, GLsizei(m.indices.size()), GL_UNSIGNED_INT, m.indices.data());
}

// The night lights' material of the sphere, or null when it has none to draw.
const Material* nightLightsOf(const Sphere& sphere) {
  const Material* lights = sphere.effectiveMaterial().nightLights;
  if (lights == nullptr || !lights->texture.enabled() || sphere.slices() < 1 ||
      sphere.stacks() < 1) {
    return nullptr;
  }
  return lights;
}

// The mesh of the sphere's light cache, emptied when its night map has changed.
NightMesh& nightMesh(SphereLightCache& cache, const Material& lights) {
  NightMesh& mesh = cache.nightLights;
  if (mesh.map != lights.texture.image) {
    mesh = {};
    mesh.map = lights.texture.image;
  }
  return mesh;
}

}  // namespace

bool prepareNightLights(const Sphere& sphere, const RenderPass& pass) {
  const Material* lights = nightLightsOf(sphere);
  if (lights == nullptr) return false;
  const SphereGrid& grid = pass.sphereGrids->grid(sphere.stacks(), sphere.slices());
  NightMesh& mesh = nightMesh(sphereLightCache(sphere, grid), *lights);
  if (!mesh.quadHasLight.empty()) return false;
  mesh.quadHasLight = quadsWithLight(*mesh.map, grid.slices, grid.stacks);
  return true;
}

void drawNightLights(const Sphere& sphere, RenderPass& pass) {
  const Material* lights = nightLightsOf(sphere);
  if (lights == nullptr || !pass.lighting || pass.sun == nullptr ||
      pass.ballInView(sphere, sphere.radius()).radiusPx < kSmallestRadiusPx) {
    return;
  }
  const Matrix4d toLocal = sphere.absoluteMatrix().affineInverse();
  const Vec3d sunDirection = normalized(toLocal.transformPoint(pass.sunWorld));
  const Vec3d eye = toLocal.transformPoint(pass.eyeWorld);
  if (!nightMayBeSeen(sunDirection, eye, sphere.radius(),
                      quadSpanRad(sphere.slices(), sphere.stacks()))) {
    return;
  }
  const SphereGrid& grid = pass.sphereGrids->grid(sphere.stacks(), sphere.slices());
  SphereLightCache& cache = sphereLightCache(sphere, grid);
  NightMesh& mesh = nightMesh(cache, *lights);
  weighVertices(mesh, grid, sphere.radius(), sunDirection, eye);
  // Which quads lie under light is asked only once some night is in view: a saver that starts
  // on the day side does not wait for it.
  if (mesh.quadHasLight.empty()) {
    const std::vector<std::uint8_t> everywhere(std::size_t(grid.slices) * grid.stacks, 1);
    collectNightQuadRuns(mesh.weights, mesh.facing, everywhere, grid.slices, grid.stacks,
                         mesh.runs);
    if (mesh.runs.empty()) return;
    mesh.quadHasLight = quadsWithLight(*mesh.map, grid.slices, grid.stacks);
  }
  collectNightQuadRuns(mesh.weights, mesh.facing, mesh.quadHasLight, grid.slices, grid.stacks,
                       mesh.runs);
  if (mesh.runs.empty()) return;  // all day, all sea, or the night turned away: nothing to add
  prepareQuads(mesh, grid);

  // Added over the body's own depths, met again. Vertex arrays and quads may round
  // differently from the display list's strips: the pass is pulled a hair towards the eye so
  // that it never loses to the surface it lies on.
  const PassScope scope(pass, {.lighting = false,
                               .depthWrite = false,
                               .depthFunc = GL_LEQUAL,
                               .blending = BlendingMode::bmAdditive,
                               .polygonOffset = true});
  glEnable(GL_CULL_FACE);
  bindMaterialTexture(*lights, pass);
  drawQuads(mesh, grid, cache.positions);
}

}  // namespace orbelia::engine
