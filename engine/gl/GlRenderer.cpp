// The render pass: base GL state, projection, view, light, the tree in drawing order.
#include "engine/gl/GlRenderer.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "engine/DrawOrder.h"
#include "engine/GlCapabilities.h"
#include "engine/ObjectVisitor.h"
#include "engine/Objects.h"
#include "engine/gl/DrawGeometry.h"
#include "engine/gl/DrawMaterial.h"
#include "engine/gl/DrawNightLights.h"
#include "engine/gl/DrawRingShadows.h"
#include "engine/gl/DrawRings.h"
#include "engine/gl/DrawScreen.h"
#include "engine/gl/DrawStars.h"
#include "engine/gl/GlResources.h"
#include "engine/gl/RenderPass.h"
#include "platform/GlDescription.h"

namespace orbelia::engine {
namespace {

class DrawVisitor : public ObjectVisitor {
 public:
  explicit DrawVisitor(RenderPass& pass) : pass_(pass) {}
  // Each object's passes start from the base state and leave it so, whatever they set.
  void visit(const Sphere& o) override { draw(drawSphere, o); }
  void visit(const Disk& o) override { draw(drawDisk, o); }
  void visit(const Lines& o) override { draw(drawLines, o); }
  void visit(const SkyDome& o) override { draw(drawSkyDome, o); }
  void visit(const LensFlare& o) override { draw(drawLensFlare, o); }
  // The HUD belongs to the primary view only: one status panel, not one per monitor.
  void visit(const HudSprite& o) override {
    if (pass_.drawsHud) draw(drawHudSprite, o);
  }
  void visit(const HudText& o) override {
    if (pass_.drawsHud) draw(drawHudText, o);
  }

 private:
  template <typename Object>
  void draw(void (*drawObject)(const Object&, RenderPass&), const Object& object) {
    const PassScope scope(pass_);
    drawObject(object, pass_);
  }

  RenderPass& pass_;
};

// Draws the object, then its children in drawing order; a sky dome's subtree stays at the eye.
void drawSubtree(const SceneObject& object, RenderPass& pass, DrawVisitor& visitor, int depth,
                 std::vector<std::vector<const SceneObject*>>& orderScratch) {
  object.accept(visitor);
  const SkyDome* outerDome = pass.eyeCentredDome;
  if (const auto* dome = dynamic_cast<const SkyDome*>(&object)) pass.eyeCentredDome = dome;
  if (orderScratch.size() <= size_t(depth)) orderScratch.resize(size_t(depth) + 1);
  childrenInDrawOrder(object, pass.eyeWorld, orderScratch[size_t(depth)]);
  // Deeper levels use later scratch lists and may grow the outer vector: index afresh.
  for (size_t i = 0; i < orderScratch[size_t(depth)].size(); ++i) {
    drawSubtree(*orderScratch[size_t(depth)][i], pass, visitor, depth + 1, orderScratch);
  }
  pass.eyeCentredDome = outerDome;
}

// The first sky dome drawn whose bands close about the eye, with the nearest its faces come
// to the eye in radii of the dome; no dome when none closes.
struct ClosedDome {
  const SkyDome* dome = nullptr;
  double innerRadius = 0;
};

ClosedDome closedSkyDome(const SceneObject& object) {
  if (const auto* dome = dynamic_cast<const SkyDome*>(&object)) {
    if (const double inner = dome->closedInnerRadius(); inner > 0) return {dome, inner};
  }
  for (const auto& child : object.children()) {
    if (!child->visible()) continue;
    if (const ClosedDome found = closedSkyDome(*child); found.dome != nullptr) return found;
  }
  return {};
}

// Whether a closed dome paints every pixel of the pass's view: its faces stay beyond the near
// plane. Its own turn and scale shrink it by no more than its matrix's smallest singular value,
// which is at least 2 |det| / (sum of the squares of its entries).
bool domePaintsView(const ClosedDome& closed, const RenderPass& pass) {
  if (closed.dome == nullptr) return false;
  const Matrix4d& m = closed.dome->absoluteMatrix();
  const Vec3d x = m.row(0), y = m.row(1), z = m.row(2);
  const double squares = dot(x, x) + dot(y, y) + dot(z, z);
  if (!(squares > 0)) return false;
  const double shrink = 2 * std::abs(dot(x, cross(y, z))) / squares;
  return pass.skyRadius * closed.innerRadius * shrink > pass.frustum.nearDistance;
}

// What the GL implementation offers, asked once in the first frame's context.
class GlRenderer final : public Renderer {
 public:
  void render(const Viewer& viewer, const Scene& scene, int surfaceWidthPx, int surfaceHeightPx,
              std::span<const ViewPort> views) override;
  void releaseResources(bool contextCurrent) override;
  bool prepareAhead(const Scene& scene) override;
  std::size_t resourceCount() const override { return glNames_->size(); }
  bool softwareRasteriser() const override { return software_; }

 private:
  void queryCapabilities();
  RenderPass makePass(const Viewer& viewer, const ViewPort& view);

  std::shared_ptr<GlNameRegistry> glNames_ = std::make_shared<GlNameRegistry>();
  bool queried_ = false;
  bool prepared_ = false;  // prepareAhead found nothing left to make
  int maxTextureSizePx_ = 1024;
  bool anisotropic_ = false;
  bool software_ = false;
  PointAndLineLimits pointsAndLines_;
  std::vector<std::vector<const SceneObject*>> orderScratch_;
  SphereGrids sphereGrids_;
};

void GlRenderer::queryCapabilities() {
  queried_ = true;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize > 0) maxTextureSizePx_ = maxSize;
  queryPointAndLineLimits(pointsAndLines_);
  anisotropic_ =
      useAnisotropicFiltering(pointsAndLines_.gl.extensions, pointsAndLines_.gl.renderer);
  software_ = platform::isSoftwareRenderer(pointsAndLines_.gl.renderer);
}

void GlRenderer::releaseResources(bool contextCurrent) {
  glNames_->releaseAll(contextCurrent);
  // A later context may be another implementation's.
  queried_ = false;
  prepared_ = false;
}

// Each step makes what drawing the object would make first, one GL object or one piece of
// work a frame would otherwise do at first sight at a time: the caller's idle time is what
// lets the frames flow, so a step must stay short.
bool GlRenderer::prepareAhead(const Scene& scene) {
  if (!queried_ || prepared_) return false;
  RenderPass pass;
  pass.maxTextureSizePx = maxTextureSizePx_;
  pass.anisotropic = anisotropic_;
  pass.glNames = glNames_;
  pass.sphereGrids = &sphereGrids_;
  // The rings' shadows are worked out from the first light, as drawing does.
  forEachInTree(scene.root(), [&pass](const SceneObject& o) {
    const auto* light = dynamic_cast<const LightSource*>(&o);
    if (pass.sun != nullptr || light == nullptr || !light->shining) return;
    pass.sun = light;
    pass.sunWorld = light->absolutePositionD();
  });
  const std::size_t before = glNames_->size();
  bool worked = false;  // work done that makes no GL object
  const auto made = [&] { return worked || glNames_->size() != before; };
  forEachInTree(scene.root(), [&](const SceneObject& o) {
    const auto* withMaterial = dynamic_cast<const MaterialObject*>(&o);
    if (made() || withMaterial == nullptr) return;
    const Material& material = withMaterial->effectiveMaterial();
    prepareMaterialTexture(material, pass);
    if (!made() && material.nightLights != nullptr) {
      prepareMaterialTexture(*material.nightLights, pass);
    }
    if (const auto* sphere = dynamic_cast<const Sphere*>(&o); sphere != nullptr && !made()) {
      prepareSphereGeometry(*sphere, pass);
      if (!made()) worked = prepareNightLights(*sphere, pass);
    }
    if (const auto* disk = dynamic_cast<const Disk*>(&o); disk != nullptr && !made()) {
      prepareDiskGeometry(*disk, pass);
      if (!made()) prepareRingLight(*disk, pass);
    }
  });
  prepared_ = !made();
  return made();
}

// What a pass takes of the viewer alone.
RenderPass viewerPass(const Viewer& viewer) {
  RenderPass pass;
  pass.depthTest = viewer.depthTest;
  pass.faceCulling = viewer.faceCulling;
  pass.lighting = viewer.lighting;
  pass.ambient = viewer.ambientColor;
  return pass;
}

RenderPass GlRenderer::makePass(const Viewer& viewer, const ViewPort& view) {
  const Camera& camera = *viewer.camera;
  RenderPass pass = viewerPass(viewer);
  pass.widthPx = view.rect.width();
  pass.heightPx = view.rect.height();
  pass.camera = &camera;
  pass.frustum = camera.frustum(pass.widthPx, pass.heightPx);
  pass.view = camera.viewMatrix();
  pass.viewRotation = withoutTranslation(pass.view);
  pass.eyeWorld = camera.absolutePositionD();
  pass.skyRadius = camera.skyDomeRadius(pass.widthPx, pass.heightPx);
  pass.maxTextureSizePx = maxTextureSizePx_;
  pass.anisotropic = anisotropic_;
  pass.glNames = glNames_;
  pass.roundPoints = viewer.roundPoints.value_or(pointsAndLines_.roundPoints);
  pass.pointsAndLines = &pointsAndLines_;
  pass.drawsHud = view.primary;
  pass.cullStarRegions = viewer.cullStarRegions;
  pass.sphereGrids = &sphereGrids_;
  return pass;
}

void GlRenderer::render(const Viewer& viewer, const Scene& scene, int surfaceWidthPx,
                        int surfaceHeightPx, std::span<const ViewPort> views) {
  if (!queried_) queryCapabilities();
  if (!viewer.roundPoints) probeRoundPoints(pointsAndLines_, surfaceWidthPx, surfaceHeightPx);
  glViewport(0, 0, surfaceWidthPx, surfaceHeightPx);
  viewerPass(viewer).setBaseState();
  // On a software GL a colour clear is a pass over every pixel, wasted where a closed sky
  // dome paints them all again; on a GPU it costs next to nothing and is kept.
  const ClosedDome closed =
      software_ && viewer.camera != nullptr ? closedSkyDome(scene.root()) : ClosedDome{};
  const platform::Rect surface{0, 0, surfaceWidthPx, surfaceHeightPx};
  const bool surfacePainted = closed.dome != nullptr && views.size() == 1 &&
                              views[0].rect == surface &&
                              domePaintsView(closed, makePass(viewer, views[0]));
  const Color& background = viewer.backgroundColor;
  const Color& surround = viewer.surroundColor.value_or(background);
  glClearColor(surround.r, surround.g, surround.b, surround.a);
  glClearDepth(1.0);
  glClear(surfacePainted ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (viewer.camera == nullptr) return;

  for (const ViewPort& view : views) {
    const platform::Rect& r = view.rect;
    if (r.empty()) continue;
    RenderPass pass = makePass(viewer, view);
    pass.setBaseState();
    // GL counts rows from the bottom; the views come counted from the top.
    const int bottomPx = surfaceHeightPx - r.bottom;
    glViewport(r.left, bottomPx, r.width(), r.height());
    glScissor(r.left, bottomPx, r.width(), r.height());
    glEnable(GL_SCISSOR_TEST);
    if (viewer.surroundColor && !domePaintsView(closed, pass)) {
      // The views keep the background colour the surface clear gave them before.
      glClearColor(background.r, background.g, background.b, background.a);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    pass.use3dProjection();
    pass.setLights(scene.root());
    DrawVisitor visitor(pass);
    drawSubtree(scene.root(), pass, visitor, 0, orderScratch_);
  }
  glDisable(GL_SCISSOR_TEST);
  glFlush();
}

}  // namespace

std::unique_ptr<Renderer> createGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace orbelia::engine
