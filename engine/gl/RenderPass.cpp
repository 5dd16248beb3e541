// The pass's matrices and projections.
#include "engine/gl/RenderPass.h"

#include "engine/ObjectVisitor.h"
#include "engine/gl/DrawMaterial.h"

namespace orbelia::engine {
namespace {

// Keeps points at infinity just inside the far end of the depth range.
constexpr double kInfiniteFarEpsilon = 2.4e-7;

}  // namespace

// Factors apply from left to right, so the object's placement acts first and the view last. Under
// a dome, the dome's inverse cancels its own placement: the dome itself comes out as its bare turn
// times viewRotation, and its children keep their offsets from it. No eye translation enters, so
// moving the camera never shifts the sky.
Matrix4d RenderPass::modelView(const SceneObject& object) const {
  if (eyeCentredDome == nullptr) return object.absoluteMatrix() * view;
  // Placement relative to the dome, then the dome's turn only: the eye stays at the centre.
  const Matrix4d& dome = eyeCentredDome->absoluteMatrix();
  return object.absoluteMatrix() * dome.affineInverse() * withoutTranslation(dome) * viewRotation;
}

bool RenderPass::project(const Vec3d& eyePoint, double& xPx, double& yPx) const {
  return projectToView(frustum, widthPx, heightPx, eyePoint, xPx, yPx);
}

// Relies on setLights having filled in sun and sunWorld; before that, it returns nothing.
std::optional<SunLight> RenderPass::sunLight() const {
  if (!lighting || sun == nullptr) return std::nullopt;
  return SunLight{sunWorld, {sun->ambient, sun->diffuse, sun->specular}, ambient};
}

// Loads the perspective whatever is current and clears screenProjection, so the next
// useScreenProjection loads its pixel projection again.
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
  // Runs on every call, even when the projection is already loaded, so a model-view matrix left by
  // earlier drawing doesn't displace the next item. It needs GL_MODELVIEW to be the current matrix
  // mode.
  glLoadIdentity();
}

// The frustum needs a near distance above zero and sides that differ, as both are divided by or
// scaled with. A symmetric frustum makes m[8] and m[9] zero.
void loadInfinitePerspective(const Frustum& f) {
  const double n = f.nearDistance;
  GLdouble m[16] = {};
  m[0] = 2 * n / (f.right - f.left);
  m[5] = 2 * n / (f.top - f.bottom);
  m[8] = (f.right + f.left) / (f.right - f.left);
  m[9] = (f.top + f.bottom) / (f.top - f.bottom);
  // With m[14], this maps eye z = -n to clip z = -n and w = n, so depth -1. As the distance grows,
  // depth tends to 1 - 2.4e-7, just short of the far clip at 1, so nothing is cut off for being
  // too far away.
  m[10] = kInfiniteFarEpsilon - 1;
  m[11] = -1;
  m[14] = n * (kInfiniteFarEpsilon - 2);
  glLoadMatrixd(m);
}

void RenderPass::restoreBaseState() const {
  depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  faceCulling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
  // Lights past lightCount are switched off explicitly, so one enabled for an earlier view with
  // more lights doesn't linger.
  for (int i = 0; i < kMaxLights; ++i) {
    i < lightCount ? glEnable(GLenum(GL_LIGHT0 + i)) : glDisable(GLenum(GL_LIGHT0 + i));
  }
  glEnable(GL_NORMALIZE);  // scaled objects keep unit normals
  glShadeModel(GL_SMOOTH);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0, 0);
  glDisable(GL_FOG);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glLineWidth(1);
  glPointSize(1);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // Leaves the model-view matrix current, since drawing code loads its matrices without choosing
  // the mode first.
  glMatrixMode(GL_MODELVIEW);
}

void RenderPass::setBaseState() const {
  restoreBaseState();
  const GLfloat ambientRgba[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientRgba);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DITHER);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Texture rows are read as tightly packed. An RGB row 5 pixels wide is 15 bytes, which GL's
  // default alignment of 4 would take as 16, slanting the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void RenderPass::setLights(const SceneObject& root) {
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light's position by the model-view matrix current when it is set, so the view
  // must be loaded before the world positions are handed over.
  glLoadMatrixd(&view.m[0][0]);
  int next = 0;
  forEachInTree(root, [&next, this](const SceneObject& o) {
    const auto* light = dynamic_cast<const LightSource*>(&o);
    // Lights that aren't shining use up no slot, and a ninth shining one is passed over.
    if (light == nullptr || !light->shining || next >= kMaxLights) return;
    const GLenum id = GLenum(GL_LIGHT0 + next++);
    const Vec3d p = light->absolutePositionD();
    if (sun == nullptr) {
      sun = light;
      sunWorld = p;
    }
    // A w of 1 makes the light positional; with 0 it would be a direction, and attenuation and
    // spot cutoff would have no effect.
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
  // restoreBaseState reads this count, so without it the first PassScope to end would turn off the
  // lights just enabled.
  lightCount = next;
}

// Sets only what differs from the base state, so that state must be in force beforehand: lighting
// = true, for instance, enables nothing. The destructor returns to the base state rather than to
// an enclosing scope's, so an outer scope's settings don't survive an inner one.
PassScope::PassScope(RenderPass& pass, const PassState& state) : pass_(pass) {
  if (!state.lighting) glDisable(GL_LIGHTING);
  glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
  glDepthFunc(state.depthFunc);
  applyBlending(state.blending);
  if (state.polygonOffset) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
  }
}

}  // namespace orbelia::engine
