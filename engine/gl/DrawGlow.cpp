// Glows and limb darkening: an atmosphere's haze at the limb and a star's glow, drawn as rings
// about the body's apparent disc facing the eye and added to what lies behind them; and a
// star's map dimmed towards the limb by a light at the eye.
#include "engine/gl/DrawGlow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/LightGeometry.h"
#include "engine/gl/DrawMaterial.h"

namespace orbelia::engine {
namespace {

// The light that darkens a star's limb: the last one, which a scene with few lights leaves free.
constexpr GLenum kLimbLight = GLenum(GL_LIGHT0 + kMaxLights - 1);
constexpr int kGlowSegments = 96;

// A circle of the glow: its angular radius from the body's centre as seen from the eye, and
// its strength there (1 at the limb).
struct GlowRow {
  double angleRad;
  double weight;
};

// False when the body is too near the eye to glow about (the eye is inside its glow).
bool apparentDisc(const Sphere& sphere, const RenderPass& pass, ApparentDisc& disc) {
  const BallInView ball = pass.ballInView(sphere, sphere.radius());
  return apparentDisc(ball.centreEye, ball.radius, pass.frustum.nearDistance, disc);
}

// Pixels per radian of view about the centre of the view.
double pixelsPerRadian(const RenderPass& pass) {
  const Frustum& f = pass.frustum;
  return f.right > f.left ? pass.widthPx * f.nearDistance / (f.right - f.left) : 1.0;
}

// The direction of the Sun from the body, in eye coordinates; zero without a Sun.
Vec3d sunFromBody(const ApparentDisc& disc, const RenderPass& pass) {
  if (pass.sun == nullptr) return {};
  return normalized(pass.view.transformPoint(pass.sunWorld) - disc.centreEye);
}

// Camera-facing rings, added to the picture: colour.rgb at colour.a × row weight × the limb's
// own weight at each angle (limbWeight, from the limb's outward direction in eye coordinates).
template <std::size_t N, typename LimbWeight>
void drawGlowRings(const ApparentDisc& disc, const std::array<GlowRow, N>& rows, const Color& color,
                   RenderPass& pass, LimbWeight&& limbWeight) {
  pass.ensure3dProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Light added: nothing behind is hidden.
  const PassScope scope(
      pass, {.lighting = false, .depthWrite = false, .blending = BlendingMode::bmAdditive});
  glDisable(GL_TEXTURE_2D);  // untextured, whatever the body's map left bound
  glDisable(GL_CULL_FACE);
  std::array<Vec3d, kGlowSegments + 1> outward;
  std::array<double, kGlowSegments + 1> weight;
  for (int i = 0; i <= kGlowSegments; ++i) {
    const double a = 2 * std::numbers::pi * (i % kGlowSegments) / kGlowSegments;
    outward[size_t(i)] = disc.across * std::cos(a) + disc.up * std::sin(a);
    weight[size_t(i)] = limbWeight(outward[size_t(i)]);
  }
  auto vertex = [&](std::size_t row, int i) {
    const double reach = disc.planeDistance * std::tan(std::max(rows[row].angleRad, 0.0));
    const double alpha = color.a * rows[row].weight * weight[size_t(i)];
    glColor4f(color.r, color.g, color.b, float(alpha));
    const Vec3d p = disc.towardsCentre * disc.planeDistance + outward[size_t(i)] * reach;
    glVertex3d(p.x, p.y, p.z);
  };
  for (std::size_t row = 0; row + 1 < N; ++row) {
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= kGlowSegments; ++i) {
      vertex(row + 1, i);
      vertex(row, i);
    }
    glEnd();
  }
}

}  // namespace

bool beginLimbDarkening(const Sphere& sphere, RenderPass& pass) {
  if (!sphere.star.limbDarkening || !pass.lighting || pass.lightCount >= kMaxLights ||
      !sphere.effectiveMaterial().texture.enabled()) {
    return false;
  }
  // Out of view the plain way is cheaper: nothing of it shows.
  if (!pass.ballInView(sphere, sphere.radius()).inFrustum) return false;
  // A light at the eye lights each vertex by the cosine of its angle to the line of sight, mu:
  // emission and diffuse then make the map's brightness (2 + 3 mu) / 5, whole at the centre.
  glEnable(GL_LIGHTING);
  for (int i = 0; i < pass.lightCount; ++i) glDisable(GLenum(GL_LIGHT0 + i));
  const GLfloat none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, atEye[4] = {0, 0, 0, 1};
  glPushMatrix();
  glLoadIdentity();
  glLightfv(kLimbLight, GL_POSITION, atEye);
  glPopMatrix();
  glLightfv(kLimbLight, GL_AMBIENT, none);
  glLightfv(kLimbLight, GL_DIFFUSE, white);
  glLightfv(kLimbLight, GL_SPECULAR, none);
  glLightf(kLimbLight, GL_CONSTANT_ATTENUATION, 1);
  glLightf(kLimbLight, GL_LINEAR_ATTENUATION, 0);
  glLightf(kLimbLight, GL_QUADRATIC_ATTENUATION, 0);
  glLightf(kLimbLight, GL_SPOT_CUTOFF, 180);
  glEnable(kLimbLight);
  const auto limb = GLfloat(kLimbBrightness), rest = GLfloat(1 - kLimbBrightness);
  const GLfloat emission[4] = {limb, limb, limb, 1}, diffuse[4] = {rest, rest, rest, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  return true;
}

void endLimbDarkening(RenderPass& pass) {
  glDisable(kLimbLight);
  for (int i = 0; i < pass.lightCount; ++i) glEnable(GLenum(GL_LIGHT0 + i));
}

void drawAtmosphere(const Sphere& sphere, RenderPass& pass) {
  const Atmosphere& air = sphere.atmosphere;
  ApparentDisc disc;
  if (!air.present() || !apparentDisc(sphere, pass, disc)) return;
  const double outerRadius = disc.radius * (1 + air.heightRadii);
  if (disc.distance <= outerRadius * 1.001) return;
  const double limb = disc.angularRadiusRad, top = std::asin(outerRadius / disc.distance);
  if (!sphereInFrustum(disc.centreEye, outerRadius, pass.frustum)) return;
  // A shell thinner than a fraction of a pixel adds nothing to see.
  constexpr double kThinnestShellPx = 0.25;
  if ((top - limb) * pixelsPerRadian(pass) < kThinnestShellPx) return;
  const double shell = top - limb;
  // Inside the limb the haze is seen against the disc; outside it thins out with height.
  const std::array<GlowRow, 4> rows{{
      {limb - 0.6 * shell, 0},
      {limb, 1},
      {limb + 0.3 * shell, 0.4},
      {top, 0},
  }};
  const Vec3d sun = sunFromBody(disc, pass);
  const bool hasSun = pass.sun != nullptr;
  drawGlowRings(disc, rows, air.color, pass, [&](const Vec3d& outward) {
    return hasSun ? limbSunlight(dot(outward, sun)) : 1.0;
  });
}

void drawStarGlow(const Sphere& sphere, RenderPass& pass) {
  const StarLook& star = sphere.star;
  ApparentDisc disc;
  if (!star.glows() || !apparentDisc(sphere, pass, disc)) return;
  const double limb = disc.angularRadiusRad;
  const double perPx = 1 / pixelsPerRadian(pass);
  const double width = std::clamp(limb * (star.glowRadii - 1), star.glowMinPx * perPx,
                                  std::max(star.glowMinPx, star.glowMaxPx) * perPx);
  const double top = std::min(limb + width, std::numbers::pi / 2 * 0.95);
  if (top <= limb) return;
  const double reachUnits = disc.distance * std::tan(top);
  if (!sphereInFrustum(disc.centreEye, reachUnits, pass.frustum)) return;
  const double span = top - limb;
  // Bright at the limb, falling off quickly, with a faint wide skirt: light scattered in the
  // eye, which is what makes a bright star look bright.
  const std::array<GlowRow, 7> rows{{
      {limb - 0.02 * span, 0},
      {limb, 1},
      {limb + 0.04 * span, 0.62},
      {limb + 0.12 * span, 0.36},
      {limb + 0.28 * span, 0.16},
      {limb + 0.5 * span, 0.06},
      {top, 0},
  }};
  drawGlowRings(disc, rows, star.glowColor, pass, [](const Vec3d&) { return 1.0; });
}

void drawSphereGlow(const Sphere& sphere, RenderPass& pass) {
  drawAtmosphere(sphere, pass);
  drawStarGlow(sphere, pass);
}

}  // namespace orbelia::engine
