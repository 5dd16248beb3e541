// Shadows between a planet and its rings, and the choice of how a ring is drawn. The planet's
// shadow falls on the ring as a dark patch laid over it, made for the light's elevation over the
// ring, which stays while the ring spins. The ring's shadow falls on the planet through a second
// pass over the planet's lit far side: each point's ray towards the Sun crosses the ring plane
// where glTexGen reads the ring's opacity, and the planet's colour loses that share of its
// direct light.
#include "engine/gl/DrawRingShadows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/TexturePrep.h"
#include "engine/gl/DrawMaterial.h"
#include "engine/gl/RingLight.h"
#include "engine/gl/SphereLightCache.h"

namespace orbelia::engine {
namespace {

// The shadow map's side in texels: the ring's finest gaps (a few hundredths of its width) stay.
constexpr int kShadowMapPx = 256;
// Below these radii on screen the shadows are not worth their cost: a few pixels show nothing
// of them.
constexpr double kSmallestLitRingPx = 4;
constexpr double kSmallestShadedPlanetPx = 3;
// How far the Sun's direction in a planet's frame moves before its shading is worked out again.
const double kShadeRedoCos = std::cos(degToRad(0.05));
// The sine of the light's elevation over the ring plane, in three roles. Below kEdgeOnSine
// (about 1.1 degrees) the ring's shadow on the planet is a thread along the equator: nothing
// to draw. The shadow map is made again once the sine has moved kShadowMapStepSine: the
// opacity of a slant crossing changes slowly with it. The patch of the planet's shadow on the
// ring is made again sooner, at kShadowPatchStepSine, as its edge sweeps far across the ring
// while the light grazes it.
constexpr double kEdgeOnSine = 0.02;
constexpr double kShadowMapStepSine = 0.005;
constexpr double kShadowPatchStepSine = 0.002;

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

// A square luminance image of even side halved by averaging 2 × 2 blocks.
std::vector<std::uint8_t> halveLuminance(const std::vector<std::uint8_t>& image, int side) {
  const int half = side / 2;
  std::vector<std::uint8_t> out(std::size_t(half) * std::size_t(half));
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < half; ++x) {
      auto at = [&](int dx, int dy) {
        return int(image[std::size_t(2 * y + dy) * std::size_t(side) + std::size_t(2 * x + dx)]);
      };
      out[std::size_t(y) * std::size_t(half) + std::size_t(x)] =
          std::uint8_t((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
    }
  }
  return out;
}

// A kShadowMapPx square single-channel map, with mipmaps: a band thinner than a pixel fades
// evenly instead of breaking up.
void uploadRingMap(const GlTexture& texture, const std::vector<std::uint8_t>& map,
                   GLint internalFormat, GLenum format) {
  glBindTexture(GL_TEXTURE_2D, texture.name());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> level = map;
  for (int side = kShadowMapPx, index = 0; side >= 1; side /= 2, ++index) {
    glTexImage2D(GL_TEXTURE_2D, index, internalFormat, side, side, 0, format, GL_UNSIGNED_BYTE,
                 level.data());
    if (side > 1) level = halveLuminance(level, side);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

const GlTexture& lightShareFor(const Disk& disk, const Material& material, RenderPass& pass) {
  RingLightCache& cache = ringLightCache(disk, material);
  if (!cache.lightShare.valid()) {
    cache.lightShare = GlTexture::create(pass.glNames);
    uploadRingMap(cache.lightShare,
                  ringLightShare(cache.image.get(), disk.innerRadius(), disk.outerRadius(),
                                 ringOpacityScale(material), kShadowMapPx),
                  GL_ALPHA8, GL_ALPHA);
  }
  return cache.lightShare;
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

// The patch made for the light's elevation, turned about the ring's axis to where the light
// is; its texture turns back with it, so that the patch darkens each pixel by the share of its
// light that the ring makes there: a gap stays clear.
// The patch of the planet's shadow on the ring, for the Sun's height over the ring plane.
const GlDisplayList& shadowPatchFor(const Disk& disk, const Material& material,
                                    const RingShadowGeometry& shadow, const RenderPass& pass) {
  RingLightCache& cache = ringLightCache(disk, material);
  const double sine = shadow.towardsLight.z;
  const bool current = cache.shadowPatch.valid() &&
                       std::abs(cache.shadowPatchKey[0] - sine) <= kShadowPatchStepSine &&
                       cache.shadowPatchKey[1] == shadow.planetRadius;
  if (!current) {
    const RingShadowMesh mesh = ringShadowMesh(disk.innerRadius(), disk.outerRadius(),
                                               shadow.planetRadius, sine, shadow.edgeUnits);
    const double texScale = 1.0 / (2.0 * disk.outerRadius());
    cache.shadowPatch = GlDisplayList::create(pass.glNames);
    cache.shadowPatchKey = {sine, shadow.planetRadius};
    glNewList(cache.shadowPatch.name(), GL_COMPILE);
    for (int row = 0; row + 1 < mesh.rows; ++row) {
      glBegin(GL_QUAD_STRIP);
      for (int column = 0; column < mesh.columns; ++column) {
        for (const int r : {row + 1, row}) {
          const RingVertex& v = mesh.at(r, column);
          glColor4f(0, 0, 0, float(1 - ringShade(v.light)));
          glTexCoord2d(0.5 + v.x * texScale, 0.5 + v.y * texScale);
          glVertex2d(v.x, v.y);
        }
      }
      glEnd();
    }
    glEndList();
  }
  return cache.shadowPatch;
}

void drawShadowPatch(const Disk& disk, const Material& material, const RingShadowGeometry& shadow,
                     RenderPass& pass) {
  const GlDisplayList& patch = shadowPatchFor(disk, material, shadow, pass);
  const double turnDeg = radToDeg(std::atan2(shadow.towardsLight.y, shadow.towardsLight.x));
  // Black over the ring's share of each pixel: the ring keeps kRingShadowFloor of its light.
  // Laid on the ring, in its plane: drawn where the ring is, pulled towards the eye a little.
  const PassScope scope(pass, {.lighting = false,
                               .depthWrite = false,
                               .depthFunc = GL_LEQUAL,
                               .blending = BlendingMode::bmTransparency,
                               .polygonOffset = true});
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, lightShareFor(disk, material, pass).name());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslated(0.5, 0.5, 0);
  glRotated(turnDeg, 0, 0, 1);
  glTranslated(-0.5, -0.5, 0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glRotated(turnDeg, 0, 0, 1);
  patch.call();
  glPopMatrix();
}

// Whether the ring shows at all and is big enough for its light effects to be worth drawing.
bool ringWorthLighting(const Disk& disk, const RenderPass& pass) {
  const BallInView reach = pass.ballInView(disk, disk.outerRadius());
  return reach.inFrustum && reach.radiusPx >= kSmallestLitRingPx;
}

}  // namespace

RingLightCache& ringLightCache(const Disk& disk, const Material& material) {
  RingLightCache& cache = cachedRenderData<RingLightCache>(
      disk.lightCache(), [] { return std::make_unique<RingLightCache>(); });
  if (cache.material != &material || cache.innerRadius != disk.innerRadius() ||
      cache.outerRadius != disk.outerRadius()) {
    cache = RingLightCache{};
    cache.material = &material;
    cache.innerRadius = disk.innerRadius();
    cache.outerRadius = disk.outerRadius();
    if (material.texture.enabled()) {
      RgbaImage image = toRgba(*material.texture.image);
      applyImageAlpha(image, material.texture.imageAlpha);
      cache.image = std::make_unique<RgbaImage>(std::move(image));
    }
  }
  return cache;
}

const GlTexture& filteredRingTexture(const Material& material, RingLightCache& cache,
                                     const RenderPass& pass) {
  if (!cache.filtered.valid()) {
    Texture filtered = material.texture;
    // One mipmap level at a time: much cheaper to sample than blending two, and enough to keep
    // ringlets from breaking up.
    filtered.minFilter = MinFilter::miLinearMipmapNearest;
    cache.filtered = createTexture(filtered, pass);
  }
  return cache.filtered;
}

bool bindRingTexture(const Material& material, RingLightCache& cache, GLint mode,
                     RenderPass& pass) {
  if (!material.texture.enabled()) {
    glDisable(GL_TEXTURE_2D);
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, filteredRingTexture(material, cache, pass).name());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  glEnable(GL_TEXTURE_2D);
  return true;
}

const std::vector<RingProfile>& ringLineBands(RingLightCache& cache, const Material& material) {
  if (cache.lineBands.empty()) {
    cache.lineBands = ringProfiles(cache.image.get(), cache.innerRadius, cache.outerRadius,
                                   ringOpacityScale(material), kLineBands);
  }
  return cache.lineBands;
}

double ringOpacityScale(const Material& material) {
  const bool replaced =
      material.texture.enabled() && material.texture.mode != TextureMode::tmModulate;
  return replaced ? 1.0 : material.front.diffuse.a;
}

bool ringShadowGeometry(const Disk& disk, const RenderPass& pass, RingShadowGeometry& geometry) {
  const auto* planet = dynamic_cast<const Sphere*>(disk.parent());
  if (planet == nullptr || pass.sun == nullptr || !pass.lighting) return false;
  return ringShadowGeometry(disk.absoluteMatrix(), disk.innerRadius(), disk.outerRadius(),
                            disk.sweepAngle(), planet->absolutePositionD(),
                            planet->radius() * length(planet->absoluteMatrix().row(0)),
                            pass.sunWorld, geometry);
}

Color ringFaceColor(const Disk& disk, const Material& material, const RenderPass& pass) {
  const std::optional<SunLight> sun = pass.sunLight();
  return engine::ringFaceColor(material, disk.absoluteMatrix(), pass.eyeWorld,
                               sun ? &*sun : nullptr);
}

void drawRingShadowsOnSphere(const Sphere& sphere, RenderPass& pass) {
  if (!pass.lighting || pass.sun == nullptr) return;
  for (const auto& child : sphere.children()) {
    const auto* disk = dynamic_cast<const Disk*>(child.get());
    if (disk != nullptr && disk->shadowsWithParent && disk->visible()) {
      drawRingShadowOnSphere(sphere, *disk, pass);
    }
  }
}

bool beginRingLight(const Disk& disk, RenderPass& pass) {
  // Out of view, or a few pixels across, the plain geometry costs least and shows as much.
  if (!ringWorthLighting(disk, pass)) return false;
  RingOnScreen screen;
  if (!ringOnScreen(disk, pass, screen)) return false;
  const Material& material = disk.effectiveMaterial();
  if (screen.thinnestPx < kThinRingPx) {
    RingShadowGeometry shadow;
    const bool shadowed = disk.shadowsWithParent && ringShadowGeometry(disk, pass, shadow);
    drawThinRing(disk, material, shadowed ? &shadow : nullptr, screen, pass);
    return true;
  }
  // Where the image is drawn smaller than it is across the band, its mipmaps take over.
  const Texture& texture = material.texture;
  if (texture.enabled() && disk.outerRadius() > 0) {
    const double bandTexels = texture.image->width * (disk.outerRadius() - disk.innerRadius()) /
                              (2.0 * disk.outerRadius());
    if (bandTexels > screen.thinnestPx) {
      const GLint mode = texture.mode == TextureMode::tmModulate
                             ? GL_MODULATE
                             : (texture.mode == TextureMode::tmReplace ? GL_REPLACE : GL_DECAL);
      bindRingTexture(material, ringLightCache(disk, material), mode, pass);
    }
  }
  return false;
}

void prepareRingLight(const Disk& disk, RenderPass& pass) {
  const Material& material = disk.effectiveMaterial();
  if (material.texture.enabled()) {
    filteredRingTexture(material, ringLightCache(disk, material), pass);
  }
  RingShadowGeometry shadow;
  if (!disk.shadowsWithParent || !ringShadowGeometry(disk, pass, shadow)) return;
  // The shadows as the Sun stands now: it moves slowly enough for them to be current when
  // the ring comes into view.
  shadowPatchFor(disk, material, shadow, pass);
  lightShareFor(disk, material, pass);
  if (std::abs(shadow.towardsLight.z) >= 0.02) {
    shadowMapFor(disk, material, std::abs(shadow.towardsLight.z), pass);
  }
}

void endRingLight(const Disk& disk, RenderPass& pass) {
  RingShadowGeometry shadow;
  if (!disk.shadowsWithParent || !ringWorthLighting(disk, pass) ||
      !ringShadowGeometry(disk, pass, shadow)) {
    return;
  }
  drawShadowPatch(disk, disk.effectiveMaterial(), shadow, pass);
}

}  // namespace orbelia::engine
