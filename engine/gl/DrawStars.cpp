// The sky dome's stars: the smoothed point probe, the point sprites' texture, and drawing.
#include "engine/gl/DrawStars.h"

#include <initializer_list>
#include <span>
#include <vector>

#include "engine/LightGeometry.h"
#include "engine/SkyRegions.h"
#include "engine/gl/DrawMaterial.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {
namespace {

// The sprites' image, in texels per side: about twice the largest star, so that linear
// filtering keeps its rim soft.
constexpr int kRoundPointTexturePx = 16;

// Point sprites (GL 2.0, GL_ARB_point_sprite); not in every GL 1.1 header.
constexpr GLenum kGlPointSprite = 0x8861;
constexpr GLenum kGlCoordReplace = 0x8862;

// The size of every star of magnitude 3.0 and fainter: most of the catalogue. Made round, such
// a star lights about a pixel and a half, often as a two-pixel dash, and the thousands of them
// cost a software GL as much as the rest of the sky. It is drawn as one plain pixel in its full
// colour instead: a plain point 1.5 pixels wide would be rounded to one pixel by some GLs and
// to two by two by others.
constexpr float kFaintStarPx = 1.5f;
constexpr float kPlainStarPx = 1.0f;

// Cells per edge of the cube the stars are grouped by: 96 regions of at most about 25 degrees,
// small against any view, few enough that asking which are in view costs next to nothing.
constexpr int kStarCellsPerEdge = 4;

// A region of the sky: its ball on the unit dome and its stars in two display lists, the faint
// ones as plain points, the larger ones to be drawn round (either may be empty).
struct StarRegion {
  Vec3d centre;
  double reach = 0;
  GlDisplayList plain;
  GlDisplayList round;
  bool inView = true;  // in the frame being drawn
};

// A dome's stars by region. Stars add their light to the sky, so the order they are drawn in
// does not change the picture.
struct StarsCache : RenderCache {
  std::uint32_t revision = 0;
  std::vector<StarRegion> regions;
  bool complete = false;  // every list made
  bool valid() const {
    if (!complete) return false;
    for (const StarRegion& r : regions) {
      if (!r.plain.valid() || !r.round.valid()) return false;
    }
    return true;
  }
};

bool isFaint(const SkyDomeStar& star) { return starPointSizePx(star.magnitude) <= kFaintStarPx; }

// Stars of one kind in table order; size and colour set only where they change.
void buildStars(const SkyDome& dome, std::span<const std::uint32_t> members, bool faint) {
  float lastSize = -1;
  std::uint32_t lastColor = 0;
  bool open = false;
  for (const std::uint32_t i : members) {
    const SkyDomeStar& star = dome.stars()[i];
    if (isFaint(star) != faint) continue;
    const float size = faint ? kPlainStarPx : starPointSizePx(star.magnitude);
    if (size != lastSize) {
      if (open) glEnd();
      glPointSize(size);
      glBegin(GL_POINTS);
      lastSize = size;
    }
    if (!open || star.color != lastColor) {
      glColor4ub(GLubyte(star.color & 0xff), GLubyte((star.color >> 8) & 0xff),
                 GLubyte((star.color >> 16) & 0xff), 255);
      lastColor = star.color;
    }
    open = true;
    const Vec3d d = SkyDome::starDirection(star.ra, star.dec);
    glVertex3d(d.x, d.y, d.z);
  }
  if (open) glEnd();
}

std::unique_ptr<StarsCache> compileStars(const SkyDome& dome, const RenderPass& pass) {
  auto cache = std::make_unique<StarsCache>();
  cache->revision = dome.starsRevision();
  std::vector<Vec3d> directions;
  directions.reserve(dome.stars().size());
  for (const SkyDomeStar& star : dome.stars()) {
    directions.push_back(SkyDome::starDirection(star.ra, star.dec));
  }
  for (const SkyRegion& region : groupBySkyRegion(directions, kStarCellsPerEdge)) {
    StarRegion& r = cache->regions.emplace_back();
    r.centre = region.centre;
    r.reach = region.reach;
    for (const bool faint : {true, false}) {
      GlDisplayList& list = faint ? r.plain : r.round;
      list = GlDisplayList::create(pass.glNames);
      glNewList(list.name(), GL_COMPILE);
      buildStars(dome, region.members, faint);
      glEndList();
    }
  }
  cache->complete = true;
  return cache;
}

// Smoothed points, or sprites that carry a smoothed disc where the GL draws smoothed points
// square.
void beginRoundPoints(bool sprites, RenderPass& pass) {
  if (!sprites) {
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, roundPointTexture(*pass.pointsAndLines, pass.glNames));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(kGlPointSprite);
  glTexEnvi(kGlPointSprite, kGlCoordReplace, GL_TRUE);
}

void endRoundPoints(bool sprites) {
  if (!sprites) {
    glDisable(GL_POINT_SMOOTH);
    return;
  }
  glTexEnvi(kGlPointSprite, kGlCoordReplace, GL_FALSE);
  glDisable(kGlPointSprite);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace

void queryPointAndLineLimits(PointAndLineLimits& limits) {
  limits.gl.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  limits.gl.extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  limits.gl.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // GL 1.1's point and line ranges are those of smoothed points and lines.
  GLfloat range[2] = {0, 0};
  glGetFloatv(GL_POINT_SIZE_RANGE, range);
  limits.smoothPointMaxPx = range[1];
  range[0] = range[1] = 0;
  glGetFloatv(GL_LINE_WIDTH_RANGE, range);
  limits.smoothLineMinPx = range[0];
  limits.smoothLineMaxPx = range[1];
}

void probeRoundPoints(PointAndLineLimits& limits, int widthPx, int heightPx) {
  if (limits.probed || widthPx < kProbeBlockPx || heightPx < kProbeBlockPx) return;
  limits.probed = true;
  glViewport(0, 0, widthPx, heightPx);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, widthPx, 0, heightPx, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, kProbeBlockPx, kProbeBlockPx);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Blended by coverage, so that a soft rim reads as dim and only a square's corners as lit.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POINT_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glPointSize(GLfloat(kProbePointPx));
  glColor4f(1, 1, 1, 1);
  glBegin(GL_POINTS);
  glVertex2f(kProbeBlockPx / 2.0f, kProbeBlockPx / 2.0f);
  glEnd();
  std::vector<std::uint8_t> pixels(std::size_t(kProbeBlockPx) * kProbeBlockPx * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kProbeBlockPx, kProbeBlockPx, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glPointSize(1);

  limits.roundPoints =
      chooseRoundPoints(readSmoothPointProbe(pixels.data()), limits.smoothPointMaxPx, limits.gl);
}

GLuint roundPointTexture(PointAndLineLimits& limits,
                         const std::shared_ptr<GlNameRegistry>& glNames) {
  if (limits.roundPointTexture.name() != 0) return limits.roundPointTexture.name();
  const std::vector<std::uint8_t> coverage = roundPointCoverage(kRoundPointTexturePx);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(coverage.size() * 4);
  for (const std::uint8_t a : coverage) rgba.insert(rgba.end(), {255, 255, 255, a});
  limits.roundPointTexture = GlTexture::create(glNames);
  glBindTexture(GL_TEXTURE_2D, limits.roundPointTexture.name());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kRoundPointTexturePx, kRoundPointTexturePx, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.data());
  return limits.roundPointTexture.name();
}

void drawStars(const SkyDome& dome, RenderPass& pass) {
  if (dome.stars().empty()) return;
  StarsCache& cache = cachedRenderData<StarsCache>(
      dome.renderCache(), [&] { return compileStars(dome, pass); },
      [&](const StarsCache& c) { return c.revision == dome.starsRevision(); });
  // Only the regions whose ball reaches into the view are sent: on a software GL every star
  // sent costs its transformation even when it lies behind the eye.
  const Matrix4d toEye = withoutTranslation(dome.absoluteMatrix()) * pass.viewRotation;
  for (StarRegion& r : cache.regions) {
    r.inView =
        !pass.cullStarRegions || sphereInFrustum(toEye.transformPoint(r.centre) * pass.skyRadius,
                                                 r.reach * pass.skyRadius, pass.frustum);
  }
  applyBlending(BlendingMode::bmAdditive);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_TEXTURE_2D);
  for (const StarRegion& r : cache.regions) {
    if (r.inView) r.plain.call();
  }
  const bool sprites = pass.roundPoints == RoundPoints::sprites && pass.pointsAndLines != nullptr;
  beginRoundPoints(sprites, pass);
  for (const StarRegion& r : cache.regions) {
    if (r.inView) r.round.call();
  }
  endRoundPoints(sprites);
  glPointSize(1);
  applyBlending(BlendingMode::bmOpaque);
}

}  // namespace orbelia::engine
