// Screen-space drawing: the lens flare at its light's projected position, HUD sprites and
// HUD text from a bitmap font.
#include "engine/gl/DrawScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/BitmapFont.h"
#include "engine/gl/DrawMaterial.h"
#include "engine/gl/GlResources.h"

namespace orbelia::engine {
namespace {

// Park–Miller generator: the same layout on every platform for the same seed.
class FlareRandom {
 public:
  explicit FlareRandom(std::int32_t seed) : state_(std::uint32_t(seed) % 2147483647u) {
    if (state_ == 0) state_ = 1;
  }
  // Uniform in [0, 1).
  double next() {
    state_ = std::uint32_t(std::uint64_t(state_) * 48271u % 2147483647u);
    return double(state_ - 1) / 2147483646.0;
  }

 private:
  std::uint32_t state_;
};

void color(const Color& c) { glColor4f(c.r, c.g, c.b, c.a); }

// Screen-space state shared by flare and HUD: no depth, light, culling or texture.
void setScreenState(RenderPass& pass) {
  pass.useScreenProjection();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
}

// A filled ellipse: centre colour inside, rim colour at the edge.
void gradientDisc(double x, double y, double rx, double ry, const Color& centre, const Color& rim,
                  int segments) {
  glBegin(GL_TRIANGLE_FAN);
  color(centre);
  glVertex2d(x, y);
  color(rim);
  for (int i = 0; i <= segments; ++i) {
    const double a = 2 * std::numbers::pi * i / segments;
    glVertex2d(x + rx * std::cos(a), y + ry * std::sin(a));
  }
  glEnd();
}

void gradientRing(double x, double y, double innerR, double outerR, const Color& inner,
                  const Color& outer, int segments) {
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= segments; ++i) {
    const double a = 2 * std::numbers::pi * i / segments;
    color(outer);
    glVertex2d(x + outerR * std::cos(a), y + outerR * std::sin(a));
    color(inner);
    glVertex2d(x + innerR * std::cos(a), y + innerR * std::sin(a));
  }
  glEnd();
}

void drawFlareElements(const LensFlare& flare, double x, double y, double sizePx,
                       const RenderPass& pass) {
  const int segments = std::max(flare.resolution, 8);
  const double squeeze = flare.squeeze > 0 ? flare.squeeze : 1.0;
  FlareRandom random(flare.seed);  // reseeded every frame: a steady picture

  if (flare.elements & feGlow) {
    gradientDisc(x, y, sizePx, sizePx / squeeze, flare.glowGradient.fromColor,
                 flare.glowGradient.toColor, segments);
  }
  if (flare.elements & feRing) {
    gradientRing(x, y, sizePx * 0.6, sizePx * 0.7, flare.ringGradient.fromColor,
                 flare.ringGradient.toColor, segments);
  }
  if (flare.elements & feStreaks && flare.numStreaks > 0) {
    const double halfWidth = std::max(0.5, double(flare.streakWidth) / 2);
    for (int i = 0; i < flare.numStreaks; ++i) {
      const double a = degToRad(flare.streakAngle + 180.0 * i / flare.numStreaks);
      const double dx = std::cos(a), dy = std::sin(a);
      const double length = sizePx * 2;
      // A thin quad through the centre: bright in the middle, fading to both tips.
      for (const double sign : {1.0, -1.0}) {
        glBegin(GL_QUAD_STRIP);
        color(flare.streaksGradient.fromColor);
        glVertex2d(x - dy * halfWidth, y + dx * halfWidth);
        glVertex2d(x + dy * halfWidth, y - dx * halfWidth);
        color(flare.streaksGradient.toColor);
        glVertex2d(x + sign * dx * length - dy * halfWidth,
                   y + sign * dy * length + dx * halfWidth);
        glVertex2d(x + sign * dx * length + dy * halfWidth,
                   y + sign * dy * length - dx * halfWidth);
        glEnd();
      }
    }
  }
  if (flare.elements & feRays) {
    glBegin(GL_LINES);
    for (int i = 0; i < segments; ++i) {
      const double a = 2 * std::numbers::pi * random.next();
      const double length = sizePx * (0.5 + random.next());
      color(flare.raysGradient.fromColor);
      glVertex2d(x, y);
      color(flare.raysGradient.toColor);
      glVertex2d(x + length * std::cos(a), y + length * std::sin(a) / squeeze);
    }
    glEnd();
  }
  if (flare.elements & feSecondaries) {
    // Along the line from the flare through the screen centre, mirrored beyond it.
    const double cx = pass.widthPx / 2.0, cy = pass.heightPx / 2.0;
    for (int i = 0; i < flare.numSecs; ++i) {
      const double t = 0.4 + 1.6 * random.next();
      const double radius = sizePx * (0.05 + 0.25 * random.next());
      gradientDisc(x + (cx - x) * t, y + (cy - y) * t, radius, radius,
                   flare.secondariesGradient.fromColor, flare.secondariesGradient.toColor,
                   segments / 2);
    }
  }
}

const GlTexture& fontTexture(const BitmapFont& font, const RenderPass& pass) {
  return cachedRenderData<TextureCache>(
             font.renderCache(),
             [&] {
               auto fresh = std::make_unique<TextureCache>();
               fresh->texture = GlTexture::create(pass.glNames);
               glBindTexture(GL_TEXTURE_2D, fresh->texture.name());
               glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
               const RgbaImage& t = font.texture();
               // Uploaded top row first: layout's t runs down from the atlas's top.
               glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA,
                            GL_UNSIGNED_BYTE, t.pixels.data());
               glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
               glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
               glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
               glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
               return fresh;
             })
      .texture;
}

}  // namespace

namespace {

// Where the flare's centre lands in the window; false when it is behind the eye.
bool projectFlare(const LensFlare& flare, const RenderPass& pass, double& xPx, double& yPx) {
  const Vec3d eyePoint = pass.view.transformPoint(flare.absolutePositionD());
  return pass.project(eyePoint, xPx, yPx);
}

}  // namespace

void drawLensFlare(const LensFlare& flare, RenderPass& pass) {
  double x = 0, y = 0;
  const bool inFront = projectFlare(flare, pass, x, y);
  // A dynamic flare fading out is still drawn where it is; behind the eye nothing is.
  const double sizePx = flare.dynamic ? flare.currentSize() : (flare.inView() ? flare.size : 0.0f);
  if (!inFront || sizePx <= 0) return;
  setScreenState(pass);
  applyBlending(BlendingMode::bmAdditive);
  drawFlareElements(flare, x, y, sizePx, pass);
}

void drawHudSprite(const HudSprite& sprite, RenderPass& pass) {
  setScreenState(pass);
  const Material& m = sprite.effectiveMaterial();
  applyBlending(m.blendingMode);
  const bool textured = bindMaterialTexture(m, pass);
  // Unlit: the material's diffuse colour at AlphaChannel opacity.
  const Color& d = m.front.diffuse;
  glColor4f(d.r, d.g, d.b, sprite.alphaChannel);
  const Vec3f p = sprite.position();
  const double x0 = p.x - sprite.width / 2, x1 = p.x + sprite.width / 2;
  const double y0 = p.y - sprite.height / 2, y1 = p.y + sprite.height / 2;
  glBegin(GL_QUADS);
  glTexCoord2d(0, 1);  // the image's top row at the top
  glVertex2d(x0, y0);
  glTexCoord2d(0, 0);
  glVertex2d(x0, y1);
  glTexCoord2d(1, 0);
  glVertex2d(x1, y1);
  glTexCoord2d(1, 1);
  glVertex2d(x1, y0);
  glEnd();
  if (textured) glDisable(GL_TEXTURE_2D);
}

void drawHudText(const HudText& text, RenderPass& pass) {
  if (text.font == nullptr || text.text.empty()) return;
  const Vec3f p = text.position();
  const auto quads = text.font->layout(text.text, std::round(p.x), std::round(p.y));
  if (quads.empty()) return;
  setScreenState(pass);
  applyBlending(BlendingMode::bmTransparency);
  glBindTexture(GL_TEXTURE_2D, fontTexture(*text.font, pass).name());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  const Color& c = text.modulateColor;  // white glyphs: the colour is the modulation
  glColor4f(c.r, c.g, c.b, c.a);
  glBegin(GL_QUADS);
  for (const GlyphQuad& q : quads) {
    glTexCoord2f(q.s0, q.t0);
    glVertex2f(q.leftPx, q.topPx);
    glTexCoord2f(q.s0, q.t1);
    glVertex2f(q.leftPx, q.bottomPx);
    glTexCoord2f(q.s1, q.t1);
    glVertex2f(q.rightPx, q.bottomPx);
    glTexCoord2f(q.s1, q.t0);
    glVertex2f(q.rightPx, q.topPx);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

}  // namespace orbelia::engine
