// The smoothed point probe and the point sprites' texture.
#include "engine/DrawStars.h"

#include <vector>

namespace orbelia::engine {
namespace {

// The sprites' image, in texels per side: about twice the largest star, so that linear
// filtering keeps its rim soft.
constexpr int kRoundPointTexturePx = 16;

}  // namespace

void queryPointAndLineLimits(PointAndLineLimits& limits) {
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

  GlDescription gl;
  gl.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  gl.extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  gl.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  limits.roundPoints =
      chooseRoundPoints(readSmoothPointProbe(pixels.data()), limits.smoothPointMaxPx, gl);
}

GLuint roundPointTexture(PointAndLineLimits& limits) {
  if (limits.roundPointTexture.name() != 0) return limits.roundPointTexture.name();
  const std::vector<std::uint8_t> coverage = roundPointCoverage(kRoundPointTexturePx);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(coverage.size() * 4);
  for (const std::uint8_t a : coverage) rgba.insert(rgba.end(), {255, 255, 255, a});
  limits.roundPointTexture = GlTexture::create();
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

}  // namespace orbelia::engine
