// The ring's shadow on its planet, a second pass over the planet's lit far side: each point's
// ray towards the Sun crosses the ring plane where glTexGen reads the ring's opacity, and the
// planet's colour loses that share of its direct light.
#include "engine/gl/DrawRingShadows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gl/DrawMaterial.h"
#include "engine/gl/DrawRings.h"
#include "engine/gl/SphereLightCache.h"

namespace orbelia::engine {
namespace {

// Below this radius on screen the ring's shadow is not worth its cost: a few pixels show
// nothing of it.
constexpr double kSmallestShadedPlanetPx = 3;
// How far the Sun's direction in a planet's frame moves before its shading is worked out again.
const double kShadeRedoCos = std::cos(degToRad(0.05));
// The sine of the light's elevation over the ring plane: below kEdgeOnSine (about 1.1
// degrees) the ring's shadow on the planet is a thread along the equator, nothing to draw. The
// shadow map is made again once the sine has moved kShadowMapStepSine: the opacity of a slant
// crossing changes slowly with it (the ring's own patch is remade sooner, DrawRings.cpp).
constexpr double kEdgeOnSine = 0.02;
constexpr double kShadowMapStepSine = 0.005;

LightColors sunColors(const RenderPass& pass) {
  return {pass.sun->ambient, pass.sun->diffuse, pass.sun->specular};
}

bool sameFace(const FaceProperties& a, const FaceProperties& b) {
  return a.ambient == b.ambient && a.diffuse == b.diffuse && a.emission == b.emission &&
         a.specular == b.specular && a.shininess == b.shininess;
}

bool sameFrame(const DiskFrame& a, const DiskFrame& b) {
  return a.origin == b.origin && a.xAxis == b.xAxis && a.yAxis == b.yAxis &&
         a.outerRadius == b.outerRadius;
}

const GlTexture& shadowMapFor(const Disk& disk, const Material& material, double sine,
                              RenderPass& pass) {
  RingLightCache& cache = ringLightCache(disk, material);
  if (cache.shadowMap.valid() && std::abs(cache.shadowMapSine - sine) < kShadowMapStepSine) {
    return cache.shadowMap;
  }
  const std::vector<std::uint8_t> map =
      ringShadowMap(cache.image.get(), disk.innerRadius(), disk.outerRadius(),
                    ringOpacityScale(material), sine, kShadowMapPx);
  cache.shadowMap = GlTexture::create(pass.glNames);
  cache.shadowMapSine = sine;
  uploadRingMap(cache.shadowMap, map, GL_LUMINANCE8, GL_LUMINANCE);
  return cache.shadowMap;
}

void drawRingShadowOnSphere(const Sphere& sphere, const Disk& disk, RenderPass& pass) {
  const BallInView ball = pass.ballInView(sphere, sphere.radius());
  if (!ball.inFrustum || ball.radiusPx < kSmallestShadedPlanetPx) return;
  const Matrix4d& placement = sphere.absoluteMatrix();
  const Matrix4d toSphere = placement.affineInverse();
  const Vec3d light = normalized(toSphere.transformPoint(pass.sunWorld));
  const Matrix4d ringInSphere = disk.absoluteMatrix() * toSphere;
  const DiskFrame frame{ringInSphere.row(3), ringInSphere.row(0), ringInSphere.row(1),
                        disk.outerRadius()};
  const Vec3d normal = normalized(cross(frame.xAxis, frame.yAxis));
  const double sine = dot(light, normal);
  if (std::abs(sine) < kEdgeOnSine || disk.outerRadius() <= disk.innerRadius()) return;

  const SphereGrid& grid = pass.sphereGrids->grid(sphere.stacks(), sphere.slices());
  SphereLightCache& cache = sphereLightCache(sphere, grid);
  SphereLightCache::RingShade& ring = cache.ringShade;
  const FaceProperties& face = sphere.effectiveMaterial().front;
  if (!ring.made || !sameFace(ring.face, face) || ring.innerRadius != disk.innerRadius() ||
      ring.outerRadius != disk.outerRadius() || dot(ring.light, light) < kShadeRedoCos ||
      !sameFrame(ring.ring, frame)) {
    ring.made = true;
    ring.face = face;
    ring.ring = frame;
    ring.innerRadius = disk.innerRadius();
    ring.outerRadius = disk.outerRadius();
    ring.light = light;
    shadeSphereUnderRing(grid, cache.positions, face, pass.ambient, sunColors(pass), frame,
                         disk.innerRadius(), disk.outerRadius(), light, ring.shade);
  }
  if (ring.shade.quads.empty()) return;
  const Matrix4d modelView = pass.modelView(sphere);

  const Material& ringMaterial = disk.effectiveMaterial();
  const GlTexture& map = shadowMapFor(disk, ringMaterial, std::abs(sine), pass);
  pass.ensure3dProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(&modelView.m[0][0]);
  // Only the side of the ring plane away from the Sun: there the ray meets the ring ahead.
  const double side = sine > 0 ? 1.0 : -1.0;
  const GLdouble farSide[4] = {-side * normal.x, -side * normal.y, -side * normal.z,
                               side * dot(normal, frame.origin)};
  const PassScope scope(
      pass,
      {.lighting = false, .depthWrite = false, .depthFunc = GL_LEQUAL, .polygonOffset = true});
  glClipPlane(GL_CLIP_PLANE0, farSide);
  glEnable(GL_CLIP_PLANE0);
  glEnable(GL_CULL_FACE);
  // The planet's colour times (1 − opacity × direct share).
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, map.name());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const TexGenPlanes planes = diskShadowPlanes(frame, light);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGendv(GL_S, GL_OBJECT_PLANE, planes.s);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGendv(GL_T, GL_OBJECT_PLANE, planes.t);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, cache.positions.data());
  glColorPointer(4, GL_FLOAT, 0, ring.shade.colors.data());
  glDrawElements(GL_QUADS, GLsizei(ring.shade.quads.size()), GL_UNSIGNED_INT,
                 ring.shade.quads.data());
}

}  // namespace

void drawRingShadowsOnSphere(const Sphere& sphere, RenderPass& pass) {
  if (!pass.lighting || pass.sun == nullptr) return;
  for (const auto& child : sphere.children()) {
    const auto* disk = dynamic_cast<const Disk*>(child.get());
    if (disk != nullptr && disk->shadowsWithParent && disk->visible()) {
      drawRingShadowOnSphere(sphere, *disk, pass);
    }
  }
}

void prepareRingShadowOnSphere(const Disk& disk, double sine, RenderPass& pass) {
  // With the Sun in the ring plane no shadow is drawn, and none is made.
  if (sine >= kEdgeOnSine) shadowMapFor(disk, disk.effectiveMaterial(), sine, pass);
}

}  // namespace orbelia::engine
