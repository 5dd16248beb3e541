// The night-lights pass: a second pass over a sphere that carries night lights, lighting off,
// its night map modulated by per-vertex weights worked out here from the Sun's direction in
// the body's frame, added onto the dim night side. Only the quads that carry a weight, may
// face the eye and lie under some light are sent, so the day side and the dark seas cost
// nothing to fill. OpenGL 1.1 vertex arrays.
#include "engine/gl/DrawNightLights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gl/RenderPass.h"

namespace orbelia::engine {
namespace {

using Mesh = NightLightsMeshes::Mesh;

// A body smaller than this on screen (radius, pixels) shows no lights worth a pass.
constexpr double kSmallestRadiusPx = 1;

// The sphere's radius on screen where its centre lies, in pixels (0 behind the eye).
double radiusOnScreenPx(const Sphere& sphere, const RenderPass& pass) {
  const double distance = length(sphere.absolutePositionD() - pass.eyeWorld);
  const double radius = sphere.radius() * length(sphere.absoluteMatrix().row(0));
  if (distance <= radius) return 1e9;  // the eye inside: everything is near
  const Frustum& f = pass.frustum;
  return radius / distance * f.nearDistance / (f.right - f.left) * pass.widthPx;
}

// The unit vector at latitude φ, longitude λ, in the very arithmetic of the sphere's display
// list (DrawGeometry.cpp), so both passes send the same vertices and meet at equal depths.
Vec3d unitVertex(double latDeg, double lonDeg) {
  const double phi = degToRad(latDeg), lambda = degToRad(lonDeg);
  return {std::cos(phi) * std::sin(lambda), std::sin(phi), std::cos(phi) * std::cos(lambda)};
}

double latitudeOfRow(int row, int stacks) { return 90.0 - 180.0 * row / stacks; }
double longitudeOfColumn(int column, int slices) { return 360.0 * column / slices; }

void buildMesh(Mesh& m) {
  const double radius = m.radius;
  for (int i = 0; i <= m.stacks; ++i) {
    for (int j = 0; j <= m.slices; ++j) {
      const double lat = latitudeOfRow(i, m.stacks), lon = longitudeOfColumn(j, m.slices);
      const Vec3d n = unitVertex(lat, lon);
      m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
      m.positions.insert(m.positions.end(), {radius * n.x, radius * n.y, radius * n.z});
      m.texCoords.insert(m.texCoords.end(), {lon / 360.0, (lat + 90.0) / 180.0});
    }
  }
  const std::size_t vertices = m.normals.size() / 3;
  m.colors.assign(vertices * 4, 255);
  m.weights.assign(vertices, 0.0f);
  m.facing.assign(vertices, 0);
}

// The largest angle a quad of the sphere spans, its diagonal at the equator (radians).
double quadSpanRad(int slices, int stacks) {
  return degToRad(std::hypot(360.0 / slices, 180.0 / stacks));
}

// How far from the point below the eye a vertex may lie and still count as seen (radians):
// the eye sees the surface up to the horizon, acos(r / d) away; a flat quad may still face it
// while all its corners lie beyond the horizon, by up to its own span.
double seenReachRad(double radius, double eyeDistance, double quadRad) {
  if (eyeDistance <= radius) return std::numbers::pi;  // from inside, everything counts
  return std::min(std::acos(radius / eyeDistance) + quadRad, std::numbers::pi);
}

// Whether any of the night (where the Sun is below the horizon) may be seen from the eye, one
// quad's span more for the corners a drawn quad joins: the whole day side costs no more.
bool nightMayBeSeen(const Vec3d& sunDirection, const Vec3d& eye, double radius, double quadRad) {
  const double eyeDistance = length(eye);
  if (eyeDistance <= radius) return true;
  const double apart = std::acos(std::clamp(dot(sunDirection, eye / eyeDistance), -1.0, 1.0));
  return apart + seenReachRad(radius, eyeDistance, quadRad) + quadRad > std::numbers::pi / 2;
}

// Weights and facing flags of every grid vertex for the Sun and the eye in the body's frame.
void weighVertices(Mesh& m, const Vec3d& sunDirection, const Vec3d& eye) {
  const double eyeDistance = length(eye);
  const double reachRad = seenReachRad(m.radius, eyeDistance, quadSpanRad(m.slices, m.stacks));
  const double seenAbove = eyeDistance * std::cos(reachRad);
  for (std::size_t k = 0; k < m.weights.size(); ++k) {
    const Vec3d n{m.normals[3 * k], m.normals[3 * k + 1], m.normals[3 * k + 2]};
    m.weights[k] = nightLightsWeight(dot(n, sunDirection));
    m.facing[k] = dot(n, eye) >= seenAbove ? 1 : 0;
  }
}

// Each vertex's alpha is its weight; the runs' quads become one list of indices.
void prepareQuads(Mesh& m) {
  for (std::size_t k = 0; k < m.weights.size(); ++k) {
    m.colors[4 * k + 3] = static_cast<std::uint8_t>(std::lround(m.weights[k] * 255.0f));
  }
  const auto columns = static_cast<GLuint>(m.slices) + 1;
  m.indices.clear();
  for (const QuadRun& run : m.runs) {
    const GLuint upper = GLuint(run.stack) * columns, lower = upper + columns;
    for (GLuint j = GLuint(run.firstSlice); j < GLuint(run.firstSlice + run.count); ++j) {
      // Counter-clockwise seen from outside, as the strip's quad. Each quad of a latitude-
      // longitude sphere is planar (an isosceles trapezoid), so how a GL splits it into
      // triangles does not move its depths.
      m.indices.insert(m.indices.end(), {upper + j, lower + j, lower + j + 1, upper + j + 1});
    }
  }
}

void drawQuads(const Mesh& m) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, m.positions.data());
  glTexCoordPointer(2, GL_DOUBLE, 0, m.texCoords.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, m.colors.data());
  glDrawElements(GL_QUADS, GLsizei(m.indices.size()), GL_UNSIGNED_INT, m.indices.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

NightLightsMeshes::Mesh& NightLightsMeshes::meshFor(const Sphere& sphere,
                                                    const std::shared_ptr<const Image>& map) {
  for (const auto& mesh : meshes_) {
    if (mesh->radius == sphere.radius() && mesh->slices == sphere.slices() &&
        mesh->stacks == sphere.stacks() && mesh->map == map) {
      return *mesh;
    }
  }
  auto mesh = std::make_unique<Mesh>();
  mesh->radius = sphere.radius();
  mesh->slices = sphere.slices();
  mesh->stacks = sphere.stacks();
  mesh->map = map;
  buildMesh(*mesh);
  meshes_.push_back(std::move(mesh));
  return *meshes_.back();
}

void drawNightLights(const Sphere& sphere, RenderPass& pass) {
  const Material* lights = sphere.effectiveMaterial().nightLights;
  if (lights == nullptr || !lights->texture.enabled() || !pass.lighting || pass.sun == nullptr ||
      pass.nightLightsMeshes == nullptr || sphere.slices() < 1 || sphere.stacks() < 1 ||
      radiusOnScreenPx(sphere, pass) < kSmallestRadiusPx) {
    return;
  }
  const Matrix4d toLocal = sphere.absoluteMatrix().affineInverse();
  const Vec3d sunDirection = normalized(toLocal.transformPoint(pass.sunWorld));
  const Vec3d eye = toLocal.transformPoint(pass.eyeWorld);
  if (!nightMayBeSeen(sunDirection, eye, sphere.radius(),
                      quadSpanRad(sphere.slices(), sphere.stacks()))) {
    return;
  }
  Mesh& mesh = pass.nightLightsMeshes->meshFor(sphere, lights->texture.image);
  weighVertices(mesh, sunDirection, eye);
  // Which quads lie under light is asked only once some night is in view: a saver that starts
  // on the day side does not wait for it.
  if (mesh.quadHasLight.empty()) {
    const std::vector<std::uint8_t> everywhere(std::size_t(mesh.slices) * mesh.stacks, 1);
    collectNightQuadRuns(mesh.weights, mesh.facing, everywhere, mesh.slices, mesh.stacks,
                         mesh.runs);
    if (mesh.runs.empty()) return;
    mesh.quadHasLight = quadsWithLight(*mesh.map, mesh.slices, mesh.stacks);
  }
  collectNightQuadRuns(mesh.weights, mesh.facing, mesh.quadHasLight, mesh.slices, mesh.stacks,
                       mesh.runs);
  if (mesh.runs.empty()) return;  // all day, all sea, or the night turned away: nothing to add
  prepareQuads(mesh);

  pass.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // the body's own depths, met again
  glDepthMask(GL_FALSE);
  // Vertex arrays and quads may round differently from the display list's strips: pull the
  // pass a hair towards the eye so it never loses to the surface it lies on.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  applyBlending(BlendingMode::bmAdditive);
  bindMaterialTexture(*lights, pass);
  drawQuads(mesh);

  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_LIGHTING);
  applyBlending(BlendingMode::bmOpaque);
}

}  // namespace orbelia::engine
