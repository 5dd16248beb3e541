// Rings seen nearly edge-on, or too narrow for their polygons to cover whole pixels: where a
// band of the ring is thinner than two pixels on screen its polygons fade out and a line along
// the ring's middle takes over, so the ring stays a continuous line instead of breaking into
// dots. Worked out per view, since it depends on where the eye is.
#include <cmath>
#include <vector>

#include "engine/gl/RingLight.h"

namespace orbelia::engine {
bool ringOnScreen(const Disk& disk, const RenderPass& pass, RingOnScreen& screen) {
  return ringOnScreen(pass.modelView(disk), pass.frustum, pass.widthPx, pass.heightPx,
                      disk.innerRadius(), disk.outerRadius(), disk.startAngle(), disk.sweepAngle(),
                      screen);
}

void drawThinRing(const Disk& disk, const Material& material, const RingShadowGeometry* shadow,
                  const RingOnScreen& screen, RenderPass& pass) {
  const double inner = disk.innerRadius(), outer = disk.outerRadius();
  const Matrix4d modelView = pass.modelView(disk);
  const Vec3d centreEye = modelView.transformPoint({0, 0, 0});
  const std::vector<double>& angles = screen.anglesRad;
  std::vector<BandWeights> weights(angles.size());
  for (std::size_t i = 0; i < angles.size(); ++i) weights[i] = thinBandWeights(screen.widthsPx[i]);

  RingLightCache& cache = ringLightCache(disk, material);
  const std::vector<RingProfile>& bands = ringLineBands(cache, material);
  const Color face = ringFaceColor(disk, material, pass);
  auto shade = [shadow](double x, double y) {
    if (shadow == nullptr) return 1.0;
    return ringShade(lightPastSphere({x, y, 0}, shadow->towardsLight, shadow->planetCentre,
                                     shadow->planetRadius, shadow->edgeUnits));
  };
  // Neither the fading polygons nor the line may hide the other where they meet.
  const PassScope scope(
      pass, {.lighting = false, .depthWrite = false, .blending = BlendingMode::bmTransparency});
  bindRingTexture(material, cache, GL_MODULATE, pass);

  const double texScale = 1.0 / (2.0 * outer);
  for (int k = 0; k < disk.loops(); ++k) {
    const double r0 = inner + (outer - inner) * k / disk.loops();
    const double r1 = inner + (outer - inner) * (k + 1) / disk.loops();
    glBegin(GL_QUAD_STRIP);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const double s = std::sin(angles[i]), c = std::cos(angles[i]);
      for (const double r : {r1, r0}) {
        const double x = r * s, y = r * c;
        const auto light = float(shade(x, y));
        glColor4f(face.r * light, face.g * light, face.b * light,
                  face.a * float(weights[i].polygon));
        glTexCoord2d(0.5 + x * texScale, 0.5 + y * texScale);
        glVertex3d(x, y, 0);
      }
    }
    glEnd();
  }

  // Lines across the band, each where the light of its part of the band lies, carry that
  // light: its mean colour, and its opacity as the eye's ray meets it at a slant, times how
  // much of the band the lines stand for. Edge-on they fall on one another; at the ends of the
  // ring they reach out to its edges.
  const Vec3d normalEye = normalized(modelView.transformVector({0, 0, 1}));
  const double slant = std::abs(dot(normalEye, normalized(centreEye)));
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glLineWidth(1);
  for (const RingProfile& band : bands) {
    // Each line's share, so that the lines of an even band drawn on one another add up to it.
    const double opacity =
        1 - std::pow(1 - slantOpacity(band.meanOpacity, slant), 1.0 / double(bands.size()));
    const Color tint{face.r * band.meanColor.r, face.g * band.meanColor.g,
                     face.b * band.meanColor.b, 1};
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const double x = band.meanRadius * std::sin(angles[i]);
      const double y = band.meanRadius * std::cos(angles[i]);
      const auto light = float(shade(x, y));
      glColor4f(tint.r * light, tint.g * light, tint.b * light, float(opacity * weights[i].line));
      glVertex3d(x, y, 0);
    }
    glEnd();
  }
}

}  // namespace orbelia::engine
