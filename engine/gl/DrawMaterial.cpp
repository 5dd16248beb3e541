// The fixed-function material model: colours, culling, blending, and textures prepared and
// uploaded on first use.
#include "engine/gl/DrawMaterial.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/LightGeometry.h"
#include "engine/TexturePrep.h"
#include "engine/gl/GlResources.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace orbelia::engine {
namespace {

// These values count only while GL_LIGHTING is on, and they stay in the context until set again.
// Each glRgba temporary lives to the end of its statement, long enough for GL to copy the four
// floats.
void setFace(GLenum face, const FaceProperties& p) {
  glMaterialfv(face, GL_AMBIENT, glRgba(p.ambient).data());
  glMaterialfv(face, GL_DIFFUSE, glRgba(p.diffuse).data());
  glMaterialfv(face, GL_EMISSION, glRgba(p.emission).data());
  glMaterialfv(face, GL_SPECULAR, glRgba(p.specular).data());
  glMaterialf(face, GL_SHININESS, p.shininess);
}

GLint glMinFilter(MinFilter f) {
  switch (f) {
    case MinFilter::miNearest:
      return GL_NEAREST;
    case MinFilter::miLinear:
      return GL_LINEAR;
    case MinFilter::miNearestMipmapNearest:
      return GL_NEAREST_MIPMAP_NEAREST;
    case MinFilter::miLinearMipmapNearest:
      return GL_LINEAR_MIPMAP_NEAREST;
    case MinFilter::miNearestMipmapLinear:
      return GL_NEAREST_MIPMAP_LINEAR;
    case MinFilter::miLinearMipmapLinear:
      return GL_LINEAR_MIPMAP_LINEAR;
  }
  // Reached only by a value outside the enumerators; GL_LINEAR samples level 0 alone, so it works
  // without mipmaps.
  return GL_LINEAR;
}

GLint glTexEnvMode(TextureMode mode) {
  switch (mode) {
    case TextureMode::tmDecal:
      return GL_DECAL;
    case TextureMode::tmModulate:
      return GL_MODULATE;
    case TextureMode::tmReplace:
      return GL_REPLACE;
  }
  return GL_MODULATE;
}

// Uploads prepared levels with the picture's bottom row first, so t = 1 is its top row.
void uploadLevels(const PreparedTexture& prepared) {
  // One buffer serves every level: glTexImage2D copies the pixels before it returns, so the next
  // level may overwrite them.
  std::vector<std::uint8_t> flipped;
  for (size_t level = 0; level < prepared.levels.size(); ++level) {
    const RgbaImage& img = prepared.levels[level];
    const size_t rowBytes = size_t(img.width) * 4;
    flipped.resize(rowBytes * img.height);
    for (int y = 0; y < img.height; ++y) {
      // In a picture 4 rows high, y = 0 takes source row 3 and y = 3 takes source row 0.
      std::copy_n(&img.pixels[size_t(img.height - 1 - y) * rowBytes], rowBytes,
                  &flipped[size_t(y) * rowBytes]);
    }
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
  }
}

}  // namespace

// Dereferences the image unchecked, so callers test texture.enabled() first. The new texture is
// left bound to GL_TEXTURE_2D.
GlTexture createTexture(const Texture& t, const RenderPass& pass) {
  // A mipmapping minification filter needs the whole chain of levels; with levels missing the
  // texture is incomplete and GL draws as if texturing were off.
  const PreparedTexture prepared = prepareTexture(
      *t.image, {t.imageAlpha, t.imageGamma, usesMipmaps(t.minFilter), pass.maxTextureSizePx});
  GlTexture texture = GlTexture::create(pass.glNames);
  glBindTexture(GL_TEXTURE_2D, texture.name());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  uploadLevels(prepared);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glMinFilter(t.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                  t.magFilter == MagFilter::maNearest ? GL_NEAREST : GL_LINEAR);
  const bool repeatS = t.wrap == TextureWrap::twBoth || t.wrap == TextureWrap::twHorizontal;
  const bool repeatT = t.wrap == TextureWrap::twBoth || t.wrap == TextureWrap::twVertical;
  // An axis that does not repeat clamps to its edge texels, so linear filtering blends in neither
  // the opposite edge nor a border colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  // Without the extension this parameter is an invalid enum to GL. A value of 1 means ordinary
  // isotropic filtering.
  if (pass.anisotropic) {
    const float anisotropy = t.filteringQuality == FilteringQuality::tfAnisotropic ? 2.0f : 1.0f;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  }
  return texture;
}

void applyBlending(BlendingMode mode) {
  if (mode == BlendingMode::bmOpaque) {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    return;
  }
  glEnable(GL_BLEND);
  // Both modes scale the source by its alpha. At alpha 0.25, transparency keeps 0.75 of what lies
  // behind, while additive keeps all of it and can only brighten.
  glBlendFunc(GL_SRC_ALPHA, mode == BlendingMode::bmAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  // applyMaterial leaves depth writes on, so without this test fully transparent texels would
  // still write depth and hide what is drawn behind them later.
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0);
}

// The material's texture, prepared and uploaded on first use.
const GlTexture& materialTexture(const Material& material, const RenderPass& pass) {
  return cachedRenderData<TextureCache>(material.renderCache,
                                        [&] {
                                          auto fresh = std::make_unique<TextureCache>();
                                          fresh->texture = createTexture(material.texture, pass);
                                          return fresh;
                                        })
      .texture;
}

// Fills the same cache slot that bindMaterialTexture reads, so a later draw finds the texture
// already uploaded.
void prepareMaterialTexture(const Material& material, const RenderPass& pass) {
  if (material.texture.enabled()) materialTexture(material, pass);
}

bool bindMaterialTexture(const Material& material, RenderPass& pass) {
  if (!material.texture.enabled()) {
    glDisable(GL_TEXTURE_2D);
    return false;
  }
  // The argument is evaluated first: a first use uploads, and binds, inside materialTexture. A
  // cached texture is bound only by this call.
  glBindTexture(GL_TEXTURE_2D, materialTexture(material, pass).name());
  // The environment mode belongs to the texture unit, not to the texture object, so it has to be
  // set again with each bind.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, glTexEnvMode(material.texture.mode));
  glEnable(GL_TEXTURE_2D);
  return true;
}

// Comes before beginLimbDarkening in drawSphere, which replaces the material colours and texture
// mode set here.
void applyMaterial(const Material& material, RenderPass& pass) {
  pass.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  pass.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
  setFace(GL_FRONT, material.front);
  setFace(GL_BACK, material.back);
  const Color& d = material.front.diffuse;
  glColor4f(d.r, d.g, d.b, d.a);  // the colour when lighting is off
  if (material.faceCulling == FaceCulling::fcNoCull) {
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);  // back faces lit with the back colours
  } else {
    // fcCull culls whatever the pass says; the remaining modes follow pass.faceCulling.
    const bool cull = material.faceCulling == FaceCulling::fcCull || pass.faceCulling;
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  }
  applyBlending(material.blendingMode);
  bindMaterialTexture(material, pass);
}

}  // namespace orbelia::engine
