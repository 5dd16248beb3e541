// A planet's rings: their geometry, the choice of how a ring is drawn (whole, or thin on
// screen where its polygons would break into dots and lines take over), the patch of the
// planet's shadow laid over the ring for the light's elevation (it stays while the ring spins),
// and what the renderer keeps of a ring for all that.
#include "engine/gl/DrawRings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/TexturePrep.h"
#include "engine/gl/DrawGeometry.h"
#include "engine/gl/DrawRingShadows.h"

namespace orbelia::engine {
namespace {

// Below this radius on screen a ring's light effects are not worth their cost: a few pixels
// show nothing of them.
constexpr double kSmallestLitRingPx = 4;
// The patch of the planet's shadow on the ring is made again once the sine of the light's
// elevation over the ring has moved this much: its edge sweeps far across the ring while the
// light grazes it.
constexpr double kShadowPatchStepSine = 0.002;

// A square luminance image of even side halved by averaging 2 × 2 blocks.
std::vector<std::uint8_t> halveLuminance(const std::vector<std::uint8_t>& image, int side) {
  const int half = side / 2;
  std::vector<std::uint8_t> out(std::size_t(half) * std::size_t(half));
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < half; ++x) {
      auto at = [&](int dx, int dy) {
        return int(image[std::size_t(2 * y + dy) * std::size_t(side) + std::size_t(2 * x + dx)]);
      };
      out[std::size_t(y) * std::size_t(half) + std::size_t(x)] =
          std::uint8_t((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
    }
  }
  return out;
}

const GlTexture& lightShareFor(const Disk& disk, const Material& material, RenderPass& pass) {
  RingLightCache& cache = ringLightCache(disk, material);
  if (!cache.lightShare.valid()) {
    cache.lightShare = GlTexture::create(pass.glNames);
    uploadRingMap(cache.lightShare,
                  ringLightShare(cache.image.get(), disk.innerRadius(), disk.outerRadius(),
                                 ringOpacityScale(material), kShadowMapPx),
                  GL_ALPHA8, GL_ALPHA);
  }
  return cache.lightShare;
}

// The patch made for the light's elevation, turned about the ring's axis to where the light
// is; its texture turns back with it, so that the patch darkens each pixel by the share of its
// light that the ring makes there: a gap stays clear.
const GlDisplayList& shadowPatchFor(const Disk& disk, const Material& material,
                                    const RingShadowGeometry& shadow, const RenderPass& pass) {
  RingLightCache& cache = ringLightCache(disk, material);
  const double sine = shadow.towardsLight.z;
  const bool current = cache.shadowPatch.valid() &&
                       std::abs(cache.shadowPatchKey[0] - sine) <= kShadowPatchStepSine &&
                       cache.shadowPatchKey[1] == shadow.planetRadius;
  if (!current) {
    const RingShadowMesh mesh = ringShadowMesh(disk.innerRadius(), disk.outerRadius(),
                                               shadow.planetRadius, sine, shadow.edgeUnits);
    const double texScale = 1.0 / (2.0 * disk.outerRadius());
    cache.shadowPatch = GlDisplayList::create(pass.glNames);
    cache.shadowPatchKey = {sine, shadow.planetRadius};
    glNewList(cache.shadowPatch.name(), GL_COMPILE);
    for (int row = 0; row + 1 < mesh.rows; ++row) {
      glBegin(GL_QUAD_STRIP);
      for (int column = 0; column < mesh.columns; ++column) {
        for (const int r : {row + 1, row}) {
          const RingVertex& v = mesh.at(r, column);
          glColor4f(0, 0, 0, float(1 - ringShade(v.light)));
          glTexCoord2d(0.5 + v.x * texScale, 0.5 + v.y * texScale);
          glVertex2d(v.x, v.y);
        }
      }
      glEnd();
    }
    glEndList();
  }
  return cache.shadowPatch;
}

void drawShadowPatch(const Disk& disk, const Material& material, const RingShadowGeometry& shadow,
                     RenderPass& pass) {
  const GlDisplayList& patch = shadowPatchFor(disk, material, shadow, pass);
  const double turnDeg = radToDeg(std::atan2(shadow.towardsLight.y, shadow.towardsLight.x));
  // Black over the ring's share of each pixel: the ring keeps kRingShadowFloor of its light.
  // Laid on the ring, in its plane: drawn where the ring is, pulled towards the eye a little.
  const PassScope scope(pass, {.lighting = false,
                               .depthWrite = false,
                               .depthFunc = GL_LEQUAL,
                               .blending = BlendingMode::bmTransparency,
                               .polygonOffset = true});
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, lightShareFor(disk, material, pass).name());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslated(0.5, 0.5, 0);
  glRotated(turnDeg, 0, 0, 1);
  glTranslated(-0.5, -0.5, 0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glRotated(turnDeg, 0, 0, 1);
  patch.call();
  glPopMatrix();
}

// Whether the ring shows at all and is big enough for its light effects to be worth drawing.
bool ringWorthLighting(const Disk& disk, const RenderPass& pass) {
  const BallInView reach = pass.ballInView(disk, disk.outerRadius());
  return reach.inFrustum && reach.radiusPx >= kSmallestLitRingPx;
}

void buildDisk(const Disk& d) {
  const double outer = d.outerRadius();
  const double texScale = outer != 0 ? 1.0 / (2.0 * outer) : 0.0;
  glNormal3d(0, 0, 1);
  for (int k = 0; k < d.loops(); ++k) {
    const double r0 = d.innerRadius() + (outer - d.innerRadius()) * k / d.loops();
    const double r1 = d.innerRadius() + (outer - d.innerRadius()) * (k + 1) / d.loops();
    // Angles run clockwise from +Y seen from +Z; outer before inner keeps +Z the front face.
    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= d.slices(); ++j) {
      const double a = degToRad(d.startAngle() + double(d.sweepAngle()) * j / d.slices());
      for (const double r : {r1, r0}) {
        const double x = r * std::sin(a), y = r * std::cos(a);
        glTexCoord2d(0.5 + x * texScale, 0.5 + y * texScale);
        glVertex3d(x, y, 0);
      }
    }
    glEnd();
  }
}

// Around a disk's plain geometry, its material and model-view applied. beginRingLight draws a
// ring thin on screen whole (lines take over from polygons that would break into dots) and then
// returns true; otherwise it may bind a filtered copy of the ring's image and returns false.
// endRingLight follows the plain geometry with the shadow of the sphere the ring belongs to.
bool beginRingLight(const Disk& disk, RenderPass& pass) {
  // Out of view, or a few pixels across, the plain geometry costs least and shows as much.
  if (!ringWorthLighting(disk, pass)) return false;
  RingOnScreen screen;
  if (!ringOnScreen(disk, pass, screen)) return false;
  const Material& material = disk.effectiveMaterial();
  if (screen.thinnestPx < kThinRingPx) {
    RingShadowGeometry shadow;
    const bool shadowed = disk.shadowsWithParent && ringShadowGeometry(disk, pass, shadow);
    drawThinRing(disk, material, shadowed ? &shadow : nullptr, screen, pass);
    return true;
  }
  // Where the image is drawn smaller than it is across the band, its mipmaps take over.
  const Texture& texture = material.texture;
  if (texture.enabled() && disk.outerRadius() > 0) {
    const double bandTexels = texture.image->width * (disk.outerRadius() - disk.innerRadius()) /
                              (2.0 * disk.outerRadius());
    if (bandTexels > screen.thinnestPx) {
      const GLint mode = texture.mode == TextureMode::tmModulate
                             ? GL_MODULATE
                             : (texture.mode == TextureMode::tmReplace ? GL_REPLACE : GL_DECAL);
      bindRingTexture(material, ringLightCache(disk, material), mode, pass);
    }
  }
  return false;
}

void endRingLight(const Disk& disk, RenderPass& pass) {
  RingShadowGeometry shadow;
  if (!disk.shadowsWithParent || !ringWorthLighting(disk, pass) ||
      !ringShadowGeometry(disk, pass, shadow)) {
    return;
  }
  drawShadowPatch(disk, disk.effectiveMaterial(), shadow, pass);
}

}  // namespace

// A kShadowMapPx square single-channel map, with mipmaps: a band thinner than a pixel fades
// evenly instead of breaking up.
void uploadRingMap(const GlTexture& texture, const std::vector<std::uint8_t>& map,
                   GLint internalFormat, GLenum format) {
  glBindTexture(GL_TEXTURE_2D, texture.name());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> level = map;
  for (int side = kShadowMapPx, index = 0; side >= 1; side /= 2, ++index) {
    glTexImage2D(GL_TEXTURE_2D, index, internalFormat, side, side, 0, format, GL_UNSIGNED_BYTE,
                 level.data());
    if (side > 1) level = halveLuminance(level, side);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

RingLightCache& ringLightCache(const Disk& disk, const Material& material) {
  RingLightCache& cache = cachedRenderData<RingLightCache>(
      disk.lightCache(), [] { return std::make_unique<RingLightCache>(); });
  if (cache.material != &material || cache.innerRadius != disk.innerRadius() ||
      cache.outerRadius != disk.outerRadius()) {
    cache = RingLightCache{};
    cache.material = &material;
    cache.innerRadius = disk.innerRadius();
    cache.outerRadius = disk.outerRadius();
    if (material.texture.enabled()) {
      RgbaImage image = toRgba(*material.texture.image);
      applyImageAlpha(image, material.texture.imageAlpha);
      cache.image = std::make_unique<RgbaImage>(std::move(image));
    }
  }
  return cache;
}

const GlTexture& filteredRingTexture(const Material& material, RingLightCache& cache,
                                     const RenderPass& pass) {
  if (!cache.filtered.valid()) {
    Texture filtered = material.texture;
    // One mipmap level at a time: much cheaper to sample than blending two, and enough to keep
    // ringlets from breaking up.
    filtered.minFilter = MinFilter::miLinearMipmapNearest;
    cache.filtered = createTexture(filtered, pass);
  }
  return cache.filtered;
}

bool bindRingTexture(const Material& material, RingLightCache& cache, GLint mode,
                     RenderPass& pass) {
  if (!material.texture.enabled()) {
    glDisable(GL_TEXTURE_2D);
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, filteredRingTexture(material, cache, pass).name());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  glEnable(GL_TEXTURE_2D);
  return true;
}

const std::vector<RingProfile>& ringLineBands(RingLightCache& cache, const Material& material) {
  if (cache.lineBands.empty()) {
    cache.lineBands = ringProfiles(cache.image.get(), cache.innerRadius, cache.outerRadius,
                                   ringOpacityScale(material), kLineBands);
  }
  return cache.lineBands;
}

double ringOpacityScale(const Material& material) {
  const bool replaced =
      material.texture.enabled() && material.texture.mode != TextureMode::tmModulate;
  return replaced ? 1.0 : material.front.diffuse.a;
}

bool ringShadowGeometry(const Disk& disk, const RenderPass& pass, RingShadowGeometry& geometry) {
  const auto* planet = dynamic_cast<const Sphere*>(disk.parent());
  if (planet == nullptr || pass.sun == nullptr || !pass.lighting) return false;
  return ringShadowGeometry(disk.absoluteMatrix(), disk.innerRadius(), disk.outerRadius(),
                            disk.sweepAngle(), planet->absolutePositionD(),
                            planet->radius() * length(planet->absoluteMatrix().row(0)),
                            pass.sunWorld, geometry);
}

Color ringFaceColor(const Disk& disk, const Material& material, const RenderPass& pass) {
  const std::optional<SunLight> sun = pass.sunLight();
  return engine::ringFaceColor(material, disk.absoluteMatrix(), pass.eyeWorld,
                               sun ? &*sun : nullptr);
}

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

void drawDisk(const Disk& disk, RenderPass& pass) {
  const double reach = std::max(std::abs(disk.outerRadius()), std::abs(disk.innerRadius()));
  if (!pass.ballInView(disk, reach).inFrustum) return;
  applyMaterial(disk.effectiveMaterial(), pass);
  loadModelView(disk, pass);
  if (beginRingLight(disk, pass)) return;
  geometryList(disk.renderCache(), disk.geometryRevision(), pass, [&] { buildDisk(disk); }).call();
  endRingLight(disk, pass);
}

void prepareDiskGeometry(const Disk& disk, const RenderPass& pass) {
  geometryList(disk.renderCache(), disk.geometryRevision(), pass, [&] { buildDisk(disk); });
}

void prepareRingLight(const Disk& disk, RenderPass& pass) {
  const Material& material = disk.effectiveMaterial();
  if (material.texture.enabled()) {
    filteredRingTexture(material, ringLightCache(disk, material), pass);
  }
  RingShadowGeometry shadow;
  if (!disk.shadowsWithParent || !ringShadowGeometry(disk, pass, shadow)) return;
  // The shadows as the Sun stands now: it moves slowly enough for them to be current when
  // the ring comes into view.
  shadowPatchFor(disk, material, shadow, pass);
  lightShareFor(disk, material, pass);
  prepareRingShadowOnSphere(disk, std::abs(shadow.towardsLight.z), pass);
}

}  // namespace orbelia::engine
