// Geometry of spheres and lines (display lists built once, rebuilt on change) and
// the eye-centred sky dome's colour bands; its stars are drawn in DrawStars.cpp.
#include "engine/gl/DrawGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/LightGeometry.h"
#include "engine/gl/DrawGlow.h"
#include "engine/gl/DrawMaterial.h"
#include "engine/gl/DrawNightLights.h"
#include "engine/gl/DrawRingShadows.h"
#include "engine/gl/DrawStars.h"
#include "engine/gl/GlResources.h"

namespace orbelia::engine {
namespace {

// The grid's vertices as quad strips, stack by stack: the very vertices the passes over the
// sphere send again.
void buildSphere(const SphereGrid& grid, double radius) {
  const std::vector<double> positions = spherePositions(grid, radius);
  auto vertex = [&](int row, int column) {
    const std::size_t k = grid.index(row, column);
    glNormal3dv(&grid.unit[k].x);
    glTexCoord2dv(&grid.texCoords[2 * k]);
    glVertex3dv(&positions[3 * k]);
  };
  for (int i = 0; i < grid.stacks; ++i) {
    // Upper then lower vertex with longitude growing: counter-clockwise seen from outside.
    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= grid.slices; ++j) {
      vertex(i, j);
      vertex(i + 1, j);
    }
    glEnd();
  }
}

// Below this radius on screen a sphere is drawn with at most kCoarseFacets stacks and slices:
// its outline then strays from the true circle by less than a fifth of a pixel, while a
// software rasteriser sets up a sixteenth of the triangles.
constexpr double kCoarseSphereRadiusPx = 10;
constexpr int kCoarseFacets = 16;

// A sphere's display lists: as declared, and coarse for when it is a few pixels across.
struct SphereGeometry : RenderCache {
  GlDisplayList full;
  GlDisplayList coarse;
  std::uint32_t revision = 0;
  bool valid() const { return full.valid() && coarse.valid(); }
};

// Passes that repeat the sphere's vertices to meet it at equal depths (its night lights, its
// rings' shadows) need the declared facets.
bool hasOverlayPasses(const Sphere& sphere) {
  if (sphere.effectiveMaterial().nightLights != nullptr) return true;
  for (const auto& child : sphere.children()) {
    const auto* disk = dynamic_cast<const Disk*>(child.get());
    if (disk != nullptr && disk->shadowsWithParent) return true;
  }
  return false;
}

const SphereGeometry& sphereLists(const Sphere& sphere, const RenderPass& pass) {
  auto compile = [&] {
    auto fresh = std::make_unique<SphereGeometry>();
    fresh->revision = sphere.geometryRevision();
    fresh->full = GlDisplayList::create(pass.glNames);
    glNewList(fresh->full.name(), GL_COMPILE);
    buildSphere(pass.sphereGrids->grid(sphere.stacks(), sphere.slices()), sphere.radius());
    glEndList();
    fresh->coarse = GlDisplayList::create(pass.glNames);
    glNewList(fresh->coarse.name(), GL_COMPILE);
    buildSphere(pass.sphereGrids->grid(std::min(sphere.stacks(), kCoarseFacets),
                                       std::min(sphere.slices(), kCoarseFacets)),
                sphere.radius());
    glEndList();
    return fresh;
  };
  const std::uint32_t revision = sphere.geometryRevision();
  return cachedRenderData<SphereGeometry>(
      sphere.renderCache(), compile,
      [revision](const SphereGeometry& cache) { return cache.revision == revision; });
}

const GlDisplayList& sphereList(const Sphere& sphere, double radiusPx, const RenderPass& pass) {
  const SphereGeometry& lists = sphereLists(sphere, pass);
  const bool small = radiusPx < kCoarseSphereRadiusPx;
  return small && !hasOverlayPasses(sphere) ? lists.coarse : lists.full;
}

void buildLines(const Lines& lines) {
  const auto& nodes = lines.nodes();
  glBegin(lines.splineMode() == LineSplineMode::lsmSegments ? GL_LINES : GL_LINE_STRIP);
  const size_t count =
      lines.splineMode() == LineSplineMode::lsmSegments ? nodes.size() & ~size_t(1) : nodes.size();
  for (size_t i = 0; i < count; ++i) glVertex3f(nodes[i].x, nodes[i].y, nodes[i].z);
  glEnd();
}

void domeVertex(double elevationDeg, double azimuthDeg) {
  const Vec3d p = SkyDome::bandPoint(elevationDeg, azimuthDeg);
  glVertex3d(p.x, p.y, p.z);
}

void drawBands(const SkyDome& dome) {
  for (const SkyDomeBand& band : dome.bands()) {
    if (!band.drawn()) continue;
    for (int k = 0; k < band.stacks; ++k) {
      const float t0 = float(k) / band.stacks, t1 = float(k + 1) / band.stacks;
      const double e0 = band.startAngle + (band.stopAngle - band.startAngle) * double(t0);
      const double e1 = band.startAngle + (band.stopAngle - band.startAngle) * double(t1);
      const Color c0 = lerp(band.startColor, band.stopColor, t0);
      const Color c1 = lerp(band.startColor, band.stopColor, t1);
      // A strip reaching ±90 degrees closes at the pole, where its upper ring is one point.
      glBegin(GL_QUAD_STRIP);
      for (int j = 0; j <= band.slices; ++j) {
        const double az = 360.0 * j / band.slices;
        glColor4f(c1.r, c1.g, c1.b, c1.a);
        domeVertex(e1, az);
        glColor4f(c0.r, c0.g, c0.b, c0.a);
        domeVertex(e0, az);
      }
      glEnd();
    }
  }
}

}  // namespace

void loadModelView(const SceneObject& object, RenderPass& pass) {
  pass.ensure3dProjection();
  glMatrixMode(GL_MODELVIEW);
  const Matrix4d modelView = pass.modelView(object);
  glLoadMatrixd(&modelView.m[0][0]);
}

void drawSphere(const Sphere& sphere, RenderPass& pass) {
  // Most bodies lie outside the view at any time; on a software rasteriser their thousands of
  // vertices would still be transformed every frame. Their glow reaches beyond them and is
  // asked on its own.
  const BallInView ball = pass.ballInView(sphere, sphere.radius());
  if (!ball.inFrustum) {
    drawSphereGlow(sphere, pass);
    return;
  }
  applyMaterial(sphere.effectiveMaterial(), pass);
  loadModelView(sphere, pass);
  const bool limbDarkened = beginLimbDarkening(sphere, pass);
  sphereList(sphere, ball.radiusPx, pass).call();
  if (limbDarkened) endLimbDarkening(pass);
  drawNightLights(sphere, pass);
  drawRingShadowsOnSphere(sphere, pass);
  drawSphereGlow(sphere, pass);
}

void drawLines(const Lines& lines, RenderPass& pass) {
  if (lines.nodes().size() < 2) return;
  pass.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  if (lines.antiAliased()) {
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    applyBlending(BlendingMode::bmTransparency);
  } else {
    glDisable(GL_LINE_SMOOTH);
    applyBlending(BlendingMode::bmOpaque);
  }
  SmoothLine line{lines.lineWidth(), 1};
  if (lines.antiAliased() && pass.pointsAndLines != nullptr) {
    line = smoothLineFor(lines.lineWidth(), pass.pointsAndLines->smoothLineMinPx,
                         pass.pointsAndLines->smoothLineMaxPx);
  }
  glLineWidth(line.widthPx);
  const Color c = lines.lineColor();
  glColor4f(c.r, c.g, c.b, c.a * line.alphaScale);
  loadModelView(lines, pass);
  geometryList(lines.renderCache(), lines.geometryRevision(), pass, [&] {
    buildLines(lines);
  }).call();
  glDisable(GL_LINE_SMOOTH);
}

void drawSkyDome(const SkyDome& dome, RenderPass& pass) {
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_TEXTURE_2D);
  applyBlending(BlendingMode::bmOpaque);
  // The dome keeps its own turn in world space and stays centred on the eye.
  const Matrix4d modelView = withoutTranslation(dome.absoluteMatrix()) * pass.viewRotation;
  pass.ensure3dProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(&modelView.m[0][0]);
  glScaled(pass.skyRadius, pass.skyRadius, pass.skyRadius);
  drawBands(dome);
  drawStars(dome, pass);
  glDepthMask(GL_TRUE);
}

void prepareSphereGeometry(const Sphere& sphere, const RenderPass& pass) {
  sphereLists(sphere, pass);
}

}  // namespace orbelia::engine
