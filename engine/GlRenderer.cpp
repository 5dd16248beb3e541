// The render pass: base GL state, projection, view, light, the tree in drawing order.
#include "engine/GlRenderer.h"

#include <array>
#include <span>
#include <vector>

#include "engine/DrawNightLights.h"
#include "engine/DrawOrder.h"
#include "engine/DrawStars.h"
#include "engine/GlCapabilities.h"
#include "engine/GlResources.h"
#include "engine/ObjectVisitor.h"
#include "engine/Objects.h"
#include "engine/RenderPass.h"
#include "platform/GlDescription.h"

namespace orbelia::engine {
namespace {

// Draws a frame through fixed-function GL. render() asks the GL for its limits when they are not
// yet known, clears the surface, and then for each non-empty view resets the GL state, builds a
// RenderPass, sets the lights and walks the scene tree, where DrawVisitor hands each object to its
// draw function. The pass carries what those functions share: the camera's matrices, the sun, the
// sky dome in force and pointers to data the renderer keeps. setLights has to come before the
// walk, because it fills in the sun and the light count.
constexpr int kMaxLights = 8;

// Sets each state outright instead of relying on what earlier drawing left behind. render() calls
// it before the surface clear and again for each view, so one view's leftovers do not reach the
// next.
void setBaseState(const Viewer& viewer) {
  viewer.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask, and likewise the colour mask set at the end, so both must be
  // open before render() clears.
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  viewer.faceCulling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  viewer.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
  const GLfloat ambient[4] = {viewer.ambientColor.r, viewer.ambientColor.g, viewer.ambientColor.b,
                              viewer.ambientColor.a};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  for (int i = 0; i < kMaxLights; ++i) glDisable(GLenum(GL_LIGHT0 + i));
  glEnable(GL_NORMALIZE);  // scaled objects keep unit normals
  glShadeModel(GL_SMOOTH);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  // The scissor box would also limit glClear. It is off for the clear of the whole surface, and
  // render() enables it per view after calling this function.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DITHER);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Lets image rows be uploaded unpadded. With GL's default alignment of 4, an RGB row 5 pixels
  // wide would be read as 16 bytes instead of 15.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glLineWidth(1);
  glPointSize(1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Omni lights at their world positions, in tree order, from GL_LIGHT0 on.
void setLights(const SceneObject& root, RenderPass& pass) {
  // GL transforms a light's position by the modelview matrix current at the glLightfv call. With
  // the view matrix alone loaded, the world positions below end up in eye space.
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(&pass.view.m[0][0]);
  int next = 0;
  forEachInTree(root, [&next, &pass](const SceneObject& o) {
    const auto* light = dynamic_cast<const LightSource*>(&o);
    // A skipped object uses up no GL light, so the enabled ones stay consecutive, from GL_LIGHT0
    // to lightCount - 1.
    if (light == nullptr || !light->shining || next >= kMaxLights) return;
    const GLenum id = GLenum(GL_LIGHT0 + next++);
    const Vec3d p = light->absolutePositionD();
    // The first shining light in tree order becomes the sun of the pass; later ones still shine
    // but do not replace it.
    if (pass.sun == nullptr) {
      pass.sun = light;
      pass.sunWorld = p;
    }
    // The last component, 1, makes the light positional. With 0 it would be directional and the
    // attenuation factors below would have no effect.
    const GLfloat position[4] = {GLfloat(p.x), GLfloat(p.y), GLfloat(p.z), 1};
    glLightfv(id, GL_POSITION, position);
    glLightfv(id, GL_AMBIENT, glRgba(light->ambient).data());
    glLightfv(id, GL_DIFFUSE, glRgba(light->diffuse).data());
    glLightfv(id, GL_SPECULAR, glRgba(light->specular).data());
    glLightf(id, GL_CONSTANT_ATTENUATION, light->constAttenuation);
    glLightf(id, GL_LINEAR_ATTENUATION, light->linearAttenuation);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light->quadraticAttenuation);
    glLightf(id, GL_SPOT_CUTOFF, light->spotCutOff);
    glEnable(id);
  });
  pass.lightCount = next;
}

// accept() picks the overload by the object's concrete type. The pass is held by reference, so a
// change drawSubtree makes to it, such as the current dome, is seen by the next object drawn.
class DrawVisitor : public ObjectVisitor {
 public:
  explicit DrawVisitor(RenderPass& pass) : pass_(pass) {}
  void visit(const Sphere& o) override { drawSphere(o, pass_); }
  void visit(const Disk& o) override { drawDisk(o, pass_); }
  void visit(const Lines& o) override { drawLines(o, pass_); }
  void visit(const SkyDome& o) override { drawSkyDome(o, pass_); }
  void visit(const LensFlare& o) override { drawLensFlare(o, pass_); }
  // The HUD belongs to the primary view only: one status panel, not one per monitor.
  void visit(const HudSprite& o) override {
    if (pass_.drawsHud) drawHudSprite(o, pass_);
  }
  void visit(const HudText& o) override {
    if (pass_.drawsHud) drawHudText(o, pass_);
  }

 private:
  RenderPass& pass_;
};

// Draws the object, then its children in drawing order; a sky dome's subtree stays at the eye.
void drawSubtree(const SceneObject& object, RenderPass& pass, DrawVisitor& visitor, int depth,
                 std::vector<std::vector<const SceneObject*>>& orderScratch) {
  // The object is drawn before the dome changes, so a sky dome is itself drawn under the outer
  // dome's value and its descendants see the new one.
  object.accept(visitor);
  const SkyDome* outerDome = pass.eyeCentredDome;
  if (const auto* dome = dynamic_cast<const SkyDome*>(&object)) pass.eyeCentredDome = dome;
  // One list per depth: the root's children are listed in list 0, their children in list 1.
  // Sharing a single list would overwrite this level's order while a child's subtree is being
  // drawn.
  if (orderScratch.size() <= size_t(depth)) orderScratch.resize(size_t(depth) + 1);
  childrenInDrawOrder(object, pass.eyeWorld, orderScratch[size_t(depth)]);
  // Deeper levels use later scratch lists and may grow the outer vector: index afresh.
  for (size_t i = 0; i < orderScratch[size_t(depth)].size(); ++i) {
    drawSubtree(*orderScratch[size_t(depth)][i], pass, visitor, depth + 1, orderScratch);
  }
  // Siblings drawn after this subtree must see the dome that was in force before it.
  pass.eyeCentredDome = outerDome;
}

// What the GL implementation offers, asked once in the first frame's context.
class GlRenderer final : public Renderer {
 public:
  void render(const Viewer& viewer, const Scene& scene, int surfaceWidthPx, int surfaceHeightPx,
              std::span<const ViewPort> views) override;
  void releaseResources(bool contextCurrent) override;
  std::size_t resourceCount() const override { return glNames_->size(); }
  bool softwareRasteriser() const override { return software_; }

 private:
  void queryCapabilities();
  RenderPass makePass(const Viewer& viewer, const ViewPort& view);

  std::shared_ptr<GlNameRegistry> glNames_ = std::make_shared<GlNameRegistry>();
  // Cleared by releaseResources(), so that the next render() asks the then current context again.
  bool queried_ = false;
  int maxTextureSizePx_ = 1024;
  bool anisotropic_ = false;
  bool software_ = false;
  // A pass gets the address of this and of nightLightsMeshes_, so it must not outlive the
  // renderer.
  PointAndLineLimits pointsAndLines_;
  std::vector<std::vector<const SceneObject*>> orderScratch_;
  NightLightsMeshes nightLightsMeshes_;
};

void GlRenderer::queryCapabilities() {
  queried_ = true;
  GLint maxSize = 0;
  // A query that writes nothing leaves maxSize at 0, and the limit held so far stays in use.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize > 0) maxTextureSizePx_ = maxSize;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  anisotropic_ = useAnisotropicFiltering(extensions, renderer);
  software_ = platform::isSoftwareRenderer(renderer);
  queryPointAndLineLimits(pointsAndLines_);
}

void GlRenderer::releaseResources(bool contextCurrent) {
  glNames_->releaseAll(contextCurrent);
  // A later context may be another implementation's.
  queried_ = false;
}

RenderPass GlRenderer::makePass(const Viewer& viewer, const ViewPort& view) {
  const Camera& camera = *viewer.camera;
  RenderPass pass;
  pass.widthPx = view.rect.width();
  pass.heightPx = view.rect.height();
  pass.camera = &camera;
  pass.frustum = camera.frustum(pass.widthPx, pass.heightPx);
  pass.view = camera.viewMatrix();
  pass.viewRotation = withoutTranslation(pass.view);
  pass.eyeWorld = camera.absolutePositionD();
  pass.skyRadius = camera.skyDomeRadius(pass.widthPx, pass.heightPx);
  pass.depthTest = viewer.depthTest;
  pass.faceCulling = viewer.faceCulling;
  pass.lighting = viewer.lighting;
  pass.ambient = viewer.ambientColor;
  pass.maxTextureSizePx = maxTextureSizePx_;
  pass.anisotropic = anisotropic_;
  pass.glNames = glNames_;
  // The viewer's own choice wins over the one found from the GL; render() skips the probe when
  // such a choice is set.
  pass.roundPoints = viewer.roundPoints.value_or(pointsAndLines_.roundPoints);
  pass.pointsAndLines = &pointsAndLines_;
  pass.drawsHud = view.primary;
  pass.nightLightsMeshes = &nightLightsMeshes_;
  return pass;
}

void GlRenderer::render(const Viewer& viewer, const Scene& scene, int surfaceWidthPx,
                        int surfaceHeightPx, std::span<const ViewPort> views) {
  if (!queried_) queryCapabilities();
  // Runs ahead of the viewport, base state and clear, which then overwrite any pixels or such
  // settings it leaves behind.
  if (!viewer.roundPoints) probeRoundPoints(pointsAndLines_, surfaceWidthPx, surfaceHeightPx);
  glViewport(0, 0, surfaceWidthPx, surfaceHeightPx);
  setBaseState(viewer);
  const Color& background = viewer.backgroundColor;
  const Color& surround = viewer.surroundColor.value_or(background);
  glClearColor(surround.r, surround.g, surround.b, surround.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // makePass dereferences the camera, so without one the frame ends as a cleared surface.
  if (viewer.camera == nullptr) return;

  for (const ViewPort& view : views) {
    const platform::Rect& r = view.rect;
    if (r.empty()) continue;
    setBaseState(viewer);
    // GL counts rows from the bottom; the views come counted from the top.
    const int bottomPx = surfaceHeightPx - r.bottom;
    // In a surface 1080 rows high, a view 400 rows high whose bottom is 400 gets bottomPx 680 and
    // fills GL rows 680 to 1079.
    glViewport(r.left, bottomPx, r.width(), r.height());
    // The viewport does not confine glClear; the scissor box keeps the clear below inside this
    // view.
    glScissor(r.left, bottomPx, r.width(), r.height());
    glEnable(GL_SCISSOR_TEST);
    if (viewer.surroundColor) {
      // The views keep the background colour the surface clear gave them before.
      glClearColor(background.r, background.g, background.b, background.a);
      // Depth needs no second clear here, since the surface clear has already reset it.
      glClear(GL_COLOR_BUFFER_BIT);
    }
    RenderPass pass = makePass(viewer, view);
    pass.use3dProjection();
    setLights(scene.root(), pass);
    DrawVisitor visitor(pass);
    drawSubtree(scene.root(), pass, visitor, 0, orderScratch_);
  }
  glDisable(GL_SCISSOR_TEST);
  glFlush();
}

}  // namespace

std::unique_ptr<Renderer> createGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace orbelia::engine
