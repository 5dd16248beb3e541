// The pass's matrices and projections.
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {
namespace {

// Keeps points at infinity just inside the far end of the depth range.
constexpr double kInfiniteFarEpsilon = 2.4e-7;

}  // namespace

Matrix4d RenderPass::modelView(const SceneObject& object) const {
  if (eyeCentredDome == nullptr) return object.absoluteMatrix() * view;
  // Placement relative to the dome, then the dome's turn only: the eye stays at the centre.
  const Matrix4d& dome = eyeCentredDome->absoluteMatrix();
  return object.absoluteMatrix() * dome.affineInverse() * withoutTranslation(dome) * viewRotation;
}

bool RenderPass::project(const Vec3d& eyePoint, double& xPx, double& yPx) const {
  return projectToView(frustum, widthPx, heightPx, eyePoint, xPx, yPx);
}

std::optional<SunLight> RenderPass::sunLight() const {
  if (!lighting || sun == nullptr) return std::nullopt;
  return SunLight{sunWorld, {sun->ambient, sun->diffuse, sun->specular}, ambient};
}

void RenderPass::use3dProjection() {
  glMatrixMode(GL_PROJECTION);
  loadInfinitePerspective(frustum);
  glMatrixMode(GL_MODELVIEW);
  screenProjection = false;
}

void RenderPass::useScreenProjection() {
  if (!screenProjection) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, widthPx, heightPx, 0, -1, 1);  // pixels, y down from the top-left
    glMatrixMode(GL_MODELVIEW);
    screenProjection = true;
  }
  glLoadIdentity();
}

void loadInfinitePerspective(const Frustum& f) {
  const double n = f.nearDistance;
  GLdouble m[16] = {};
  m[0] = 2 * n / (f.right - f.left);
  m[5] = 2 * n / (f.top - f.bottom);
  m[8] = (f.right + f.left) / (f.right - f.left);
  m[9] = (f.top + f.bottom) / (f.top - f.bottom);
  m[10] = kInfiniteFarEpsilon - 1;
  m[11] = -1;
  m[14] = n * (kInfiniteFarEpsilon - 2);
  glLoadMatrixd(m);
}

}  // namespace orbelia::engine
