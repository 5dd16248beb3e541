// State of one rendering pass shared by the renderer's drawing functions. Renderer-internal.
#pragma once

#include <array>
#include <memory>

#include "engine/Camera.h"
#include "engine/GlCapabilities.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Objects.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GlResources.h"

namespace orbelia::engine {

class BitmapFont;
class GlNameRegistry;
class GlTexture;
class NightLightsMeshes;
class SkyDome;
struct PointAndLineLimits;

struct RenderPass {
  int widthPx = 0;
  int heightPx = 0;
  const Camera* camera = nullptr;
  Frustum frustum;
  Matrix4d view;          // world → eye
  Matrix4d viewRotation;  // the same without the eye's translation
  Vec3d eyeWorld;
  double skyRadius = 0;
  bool depthTest = true;
  bool faceCulling = true;
  bool lighting = true;
  int maxTextureSizePx = 1024;
  bool anisotropic = false;
  // Where the GL names made in this pass are registered.
  std::shared_ptr<GlNameRegistry> glNames;
  RoundPoints roundPoints = RoundPoints::smooth;
  PointAndLineLimits* pointsAndLines = nullptr;  // the viewer's, for the GL at hand
  bool screenProjection = false;                 // the HUD's pixel projection is loaded
  bool drawsHud = true;                          // the primary view: the only one with the HUD
  bool cullStarRegions = true;                   // stars sent only for the sky regions in view
  Color ambient{0.2f, 0.2f, 0.2f, 1};            // the global ambient light
  // The lights set up for the view, from GL_LIGHT0 on; the first is the Sun, which shadows
  // and glows are worked out from.
  int lightCount = 0;
  const LightSource* sun = nullptr;
  Vec3d sunWorld;
  // While drawing a sky dome's subtree: the dome, whose frame is held at the eye.
  const SkyDome* eyeCentredDome = nullptr;
  // The renderer's vertex arrays for the night-lights pass (DrawNightLights.h).
  NightLightsMeshes* nightLightsMeshes = nullptr;

  // Model-view matrix for an object (eye-centred under a sky dome).
  Matrix4d modelView(const SceneObject& object) const;
  // Eye-space point to window pixels (x right, y down from the top-left); false behind the eye.
  bool project(const Vec3d& eyePoint, double& xPx, double& yPx) const;
  // Whether a ball of the object's local radius about its origin may show in the view.
  bool mayShow(const SceneObject& object, double localRadius) const;
  void use3dProjection();
  // Loads the perspective again after screen-space drawing.
  void ensure3dProjection() {
    if (screenProjection) use3dProjection();
  }
  void useScreenProjection();
};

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

// A colour as the four floats that glLightfv and glMaterialfv take.
inline std::array<GLfloat, 4> glRgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Projection of the infinite perspective for the frustum, column-major for glLoadMatrixd.
void loadInfinitePerspective(const Frustum& f);

// Sets lighting, colours, culling, blending and texture for a material on 3D geometry.
void applyMaterial(const Material& material, RenderPass& pass);
// Prepares and uploads a texture as its settings ask, in the pass's context.
GlTexture createTexture(const Texture& texture, const RenderPass& pass);
// Binds the material's texture (uploading it on first use); false when it has none.
bool bindMaterialTexture(const Material& material, RenderPass& pass);
// Makes the material's texture now, if it has one, instead of at its first drawing.
void prepareMaterialTexture(const Material& material, const RenderPass& pass);
// Makes the sphere's display lists now instead of at its first drawing.
void prepareSphereGeometry(const Sphere& sphere, const RenderPass& pass);
void prepareDiskGeometry(const Disk& disk, const RenderPass& pass);
// Sets blending and alpha test for a blending mode (alpha-0 fragments discarded when blended).
void applyBlending(BlendingMode mode);

// Draws the sphere, then what light adds to it: its night lights, its rings' shadows and its
// glows.
void drawSphere(const Sphere& sphere, RenderPass& pass);
void drawDisk(const Disk& disk, RenderPass& pass);
void drawLines(const Lines& lines, RenderPass& pass);
void drawSkyDome(const SkyDome& dome, RenderPass& pass);
void drawLensFlare(const LensFlare& flare, RenderPass& pass);
void drawHudSprite(const HudSprite& sprite, RenderPass& pass);
void drawHudText(const HudText& text, RenderPass& pass);

}  // namespace orbelia::engine
