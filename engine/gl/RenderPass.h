// State of one rendering pass shared by the renderer's drawing functions: the view, its
// projections and what the renderer lends the pass. Renderer-internal.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/Camera.h"
#include "engine/GlCapabilities.h"
#include "engine/LightGeometry.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Objects.h"
#include "engine/SphereGrid.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GlResources.h"

namespace orbelia::engine {

class BitmapFont;
class GlNameRegistry;
class GlTexture;
class SkyDome;
struct PointAndLineLimits;

// The lights any OpenGL 1.1 offers: GL_LIGHT0 to GL_LIGHT7.
constexpr int kMaxLights = 8;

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
  // The renderer's sphere grids, shared by each sphere and the passes drawn over it.
  SphereGrids* sphereGrids = nullptr;

  // Model-view matrix for an object (eye-centred under a sky dome).
  Matrix4d modelView(const SceneObject& object) const;
  // Eye-space point to window pixels (x right, y down from the top-left); false behind the eye.
  bool project(const Vec3d& eyePoint, double& xPx, double& yPx) const;
  // A ball of the object's local radius about its origin, as this view sees it.
  BallInView ballInView(const SceneObject& object, double localRadius) const {
    return engine::ballInView(modelView(object), localRadius, frustum, widthPx);
  }
  // The Sun as the processor lights with it; none with lighting off or no Sun.
  std::optional<SunLight> sunLight() const;
  void use3dProjection();
  // Loads the perspective again after screen-space drawing.
  void ensure3dProjection() {
    if (screenProjection) use3dProjection();
  }
  void useScreenProjection();

  // The state every view starts from: restoreBaseState's, the viewer's light model, and what
  // no pass changes (fill mode, colour mask, pixel store, dithering and stencil off).
  void setBaseState() const;
  // The state every pass starts from and is put back to: the viewer's depth test, culling and
  // lighting with the view's lights, depth test GL_LESS writing depth, no blending, alpha test,
  // texture, texture generation, clip plane, polygon offset, smoothing or client arrays, the
  // identity texture matrix, widths and sizes of one pixel, the model-view matrix current.
  void restoreBaseState() const;
  // The scene's shining lights at their world positions, in tree order from GL_LIGHT0 on.
  void setLights(const SceneObject& root);
};

// What a pass needs of GL besides the base state; each field's default is the base's.
struct PassState {
  bool lighting = true;  // false: lighting off; true keeps the viewer's
  bool depthWrite = true;
  GLenum depthFunc = GL_LESS;
  BlendingMode blending = BlendingMode::bmOpaque;
  bool polygonOffset = false;  // pulled a hair towards the eye, to lie on what is drawn
};

// Sets a pass's state for as long as it lives and puts the base state back when it ends, on
// every way out of the pass.
class PassScope {
 public:
  explicit PassScope(RenderPass& pass) : pass_(pass) {}
  PassScope(RenderPass& pass, const PassState& state);
  ~PassScope() { pass_.restoreBaseState(); }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  RenderPass& pass_;
};

// Projection of the infinite perspective for the frustum, column-major for glLoadMatrixd.
void loadInfinitePerspective(const Frustum& f);

}  // namespace orbelia::engine
