// A planet's rings: their drawing, and what the renderer keeps of a ring for its light
// effects, which the ring's shadow on its planet (DrawRingShadows.cpp) reads too.
// Renderer-internal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/LightGeometry.h"
#include "engine/Objects.h"
#include "engine/gl/DrawMaterial.h"
#include "engine/gl/GlResources.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

// Draws the disk; a whole ring about its planet with the planet's shadow on it, and thin on
// screen as lines where its polygons would break into dots.
void drawDisk(const Disk& disk, RenderPass& pass);
// Make a disk's list, and a ring's filtered image and its shadows for the Sun as it stands
// now, instead of at their first drawing.
void prepareDiskGeometry(const Disk& disk, const RenderPass& pass);
void prepareRingLight(const Disk& disk, RenderPass& pass);

// The side of a ring's shadow map and light share in texels: the ring's finest gaps (a few
// hundredths of its width) stay.
constexpr int kShadowMapPx = 256;
// Uploads a kShadowMapPx square single-channel map with mipmaps.
void uploadRingMap(const GlTexture& texture, const std::vector<std::uint8_t>& map,
                   GLint internalFormat, GLenum format);

// Kept in a disk's light cache, made from its material and radii; GL names are checked one by
// one, as a release may take them.
struct RingLightCache : RenderCache {
  const Material* material = nullptr;
  float innerRadius = 0;
  float outerRadius = 0;
  // The material's image with its alpha applied; none without a texture.
  std::unique_ptr<RgbaImage> image;
  // The ring's light in kLineBands bands across it, for the lines that stand in for it.
  std::vector<RingProfile> lineBands;
  // The patch of the planet's shadow on the ring, in the frame where the light lies towards +x,
  // and what it was made for: the light's elevation and the planet's radius.
  GlDisplayList shadowPatch;
  std::array<double, 2> shadowPatchKey{};
  // The ring's image with mipmaps: drawn smaller than the image, its fine ringlets would break
  // into dots.
  GlTexture filtered;
  // Alpha: how much of a pixel the ring's light makes (ringLightShare), which its planet's
  // shadow takes away.
  GlTexture lightShare;
  // The ring's shadow map (ringShadowMap) and the sine of the light's crossing it was made for.
  GlTexture shadowMap;
  double shadowMapSine = 2;

  bool valid() const { return true; }
};

// The disk's cache, made afresh when its material or radii differ from what it was made of.
RingLightCache& ringLightCache(const Disk& disk, const Material& material);
constexpr int kLineBands = 4;
const std::vector<RingProfile>& ringLineBands(RingLightCache& cache, const Material& material);
// The opacity the material adds to its image's alpha: the diffuse alpha where the texture is
// modulated or absent, none where the texture replaces the colour.
double ringOpacityScale(const Material& material);

// The disk's ring about the sphere it belongs to (ringShadowGeometry); false when it is no whole
// ring about it, or there is no light.
bool ringShadowGeometry(const Disk& disk, const RenderPass& pass, RingShadowGeometry& geometry);

// Binds the ring's filtered image with the texture environment mode given; false (texturing
// off) when the material has no texture.
// The ring image's copy filtered one mipmap level at a time, made on first use.
const GlTexture& filteredRingTexture(const Material& material, RingLightCache& cache,
                                     const RenderPass& pass);
bool bindRingTexture(const Material& material, RingLightCache& cache, GLint mode, RenderPass& pass);

// The colour of the ring's face towards the eye before its texture, lit on the processor as
// GL would light it: white where the texture replaces the colour.
Color ringFaceColor(const Disk& disk, const Material& material, const RenderPass& pass);

// A ring's brightness is sunlight it scatters, whatever its material says it emits (emission
// there only evens out its two faces): in its planet's shadow it keeps only this much.
constexpr double kRingShadowFloor = 0.2;
inline double ringShade(double light) { return kRingShadowFloor + (1 - kRingShadowFloor) * light; }

// The disk's band on screen in this view (ringOnScreen); false when part of it lies behind
// the eye.
bool ringOnScreen(const Disk& disk, const RenderPass& pass, RingOnScreen& screen);

// Draws a ring thin on screen: its polygons fade out where the band is thinner than two pixels
// and lines along it take over, so that it stays continuous instead of breaking into dots.
void drawThinRing(const Disk& disk, const Material& material, const RingShadowGeometry* shadow,
                  const RingOnScreen& screen, RenderPass& pass);

}  // namespace orbelia::engine
