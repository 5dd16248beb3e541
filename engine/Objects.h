// The object kinds of the scene: pivots, spheres, disks, the sky dome with its stars, lines,
// the light with its lens flare, and the screen-space HUD sprite and text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/BodyLight.h"
#include "engine/Material.h"
#include "engine/RenderCache.h"
#include "engine/SceneObject.h"

namespace orbelia::engine {

class BitmapFont;

// Draws nothing; a pivot whose children are drawn.
class DummyCube : public SceneObject {
 public:
  using SceneObject::SceneObject;
  float cubeSize() const { return cubeSize_; }
  void setCubeSize(float size) { cubeSize_ = size; }
  void accept(ObjectVisitor& visitor) const override;

 private:
  float cubeSize_ = 1;
};

// An object drawn with a material: its own, or a named one from a library when that name is
// found there.
class MaterialObject : public SceneObject {
 public:
  using SceneObject::SceneObject;
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void setLibMaterial(const MaterialLibrary* library, std::string name);
  const std::string& libMaterialName() const { return libMaterialName_; }
  const Material& effectiveMaterial() const;
  // Geometry built by the renderer; rebuilt when geometryRevision() changes.
  std::uint32_t geometryRevision() const { return geometryRevision_; }
  RenderCacheSlot& renderCache() const { return renderCache_; }
  // What the renderer works out for the object's light effects (shadows), kept between frames.
  RenderCacheSlot& lightCache() const { return lightCache_; }

 protected:
  void geometryChanged() { ++geometryRevision_; }

 private:
  Material material_;
  const MaterialLibrary* library_ = nullptr;
  std::string libMaterialName_;
  std::uint32_t geometryRevision_ = 0;
  mutable RenderCacheSlot renderCache_;
  mutable RenderCacheSlot lightCache_;
};

// A whole sphere, poles on local ±Y; vertex (lat φ, long λ) = Radius × (cos φ sin λ, sin φ,
// cos φ cos λ), texture s = λ / 360, t = (φ + 90) / 180.
class Sphere : public MaterialObject {
 public:
  using MaterialObject::MaterialObject;
  float radius() const { return radius_; }
  int slices() const { return slices_; }
  int stacks() const { return stacks_; }
  void setRadius(float radius);
  void setSlices(int slices);
  void setStacks(int stacks);
  void accept(ObjectVisitor& visitor) const override;

  Atmosphere atmosphere;
  StarLook star;

 private:
  float radius_ = 0.5f;
  int slices_ = 16;
  int stacks_ = 16;
};

// An annulus in the local XY plane, normal +Z, angles from local +Y; texture s = 0.5 + x /
// (2 OuterRadius), t = 0.5 + y / (2 OuterRadius).
class Disk : public MaterialObject {
 public:
  using MaterialObject::MaterialObject;
  float innerRadius() const { return innerRadius_; }
  float outerRadius() const { return outerRadius_; }
  int slices() const { return slices_; }
  int loops() const { return loops_; }
  float startAngle() const { return startAngleDeg_; }
  float sweepAngle() const { return sweepAngleDeg_; }
  void setInnerRadius(float radius);
  void setOuterRadius(float radius);
  void setSlices(int slices);
  void setLoops(int loops);
  void setStartAngle(float deg);
  void setSweepAngle(float deg);
  void accept(ObjectVisitor& visitor) const override;

  // A ring and the sphere it belongs to (its parent, at its centre) shade each other from the
  // scene's light: the sphere's shadow falls on the ring, and the ring's shadow, as dense as
  // its material's opacity, falls in bands on the sphere.
  bool shadowsWithParent = false;

 private:
  float innerRadius_ = 0;
  float outerRadius_ = 0.5f;
  int slices_ = 16;
  int loops_ = 2;
  float startAngleDeg_ = 0;
  float sweepAngleDeg_ = 360;
};

// A band of the sky dome between two elevations (degrees from the local XY plane) with a
// colour running linearly from StartColor to StopColor.
struct SkyDomeBand {
  float startAngle = 0;
  float stopAngle = 15;
  Color startColor{0, 0, 0, 1};
  Color stopColor{0, 0, 0, 1};
  int slices = 12;
  int stacks = 1;

  // A band of no height, stacks or slices draws nothing.
  bool drawn() const { return startAngle != stopAngle && stacks >= 1 && slices >= 1; }
};

// A star of the dome: right ascension and declination in degrees, apparent magnitude, colour
// as a Windows colour value (red in the lowest byte).
struct SkyDomeStar {
  float ra = 0;
  float dec = 0;
  float magnitude = 0;
  std::uint32_t color = 0;
};

// Point size in pixels of a star of that magnitude: (4.5 − m) × 10 rounded half to even,
// tenths of a pixel when above 15, else 1.5.
float starPointSizePx(float magnitude);

// Gradient bands and stars drawn centred on the eye (it turns with the camera but never comes
// nearer), without lighting or depth; its children are drawn in the same eye-centred frame.
class SkyDome : public SceneObject {
 public:
  using SceneObject::SceneObject;
  std::vector<SkyDomeBand>& bands() { return bands_; }
  const std::vector<SkyDomeBand>& bands() const { return bands_; }
  const std::vector<SkyDomeStar>& stars() const { return stars_; }
  void clearStars();
  void addStar(const SkyDomeStar& star);
  // Changes whenever the star list does, so drawn geometry can be rebuilt.
  std::uint32_t starsRevision() const { return starsRevision_; }
  RenderCacheSlot& renderCache() const { return renderCache_; }
  void accept(ObjectVisitor& visitor) const override;

  // Unit vector in the dome's own axes towards right ascension and declination (degrees):
  // (cos δ cos α, cos δ sin α, sin δ); the pole is local +Z.
  static Vec3d starDirection(float raDeg, float decDeg);
  // The point on the unit dome at an elevation from its XY plane and an azimuth about its +Z
  // pole (degrees): where the bands' rings run.
  static Vec3d bandPoint(double elevationDeg, double azimuthDeg);

  // When the drawn bands close about the dome's centre (their elevations run from -90 to 90
  // degrees without a gap, each ring of at least three slices), the nearest their faces come
  // to it, in radii of the dome; else 0. A closed dome about the eye paints every pixel.
  double closedInnerRadius() const;

 private:
  std::vector<SkyDomeBand> bands_;
  std::vector<SkyDomeStar> stars_;
  std::uint32_t starsRevision_ = 0;
  mutable RenderCacheSlot renderCache_;
};

enum class LineSplineMode { lsmLines, lsmSegments };

// Unlit lines through nodes; in segments mode nodes 1-2, 3-4, … form separate segments.
class Lines : public SceneObject {
 public:
  using SceneObject::SceneObject;
  const std::vector<Vec3f>& nodes() const { return nodes_; }
  void clearNodes();
  void addNode(const Vec3f& node);
  float lineWidth() const { return lineWidthPx_; }
  void setLineWidth(float widthPx) { lineWidthPx_ = widthPx; }
  bool antiAliased() const { return antiAliased_; }
  void setAntiAliased(bool on) { antiAliased_ = on; }
  Color lineColor() const { return lineColor_; }
  void setLineColor(const Color& color) { lineColor_ = color; }
  LineSplineMode splineMode() const { return splineMode_; }
  void setSplineMode(LineSplineMode mode);
  std::uint32_t geometryRevision() const { return geometryRevision_; }
  RenderCacheSlot& renderCache() const { return renderCache_; }
  void accept(ObjectVisitor& visitor) const override;

 private:
  std::vector<Vec3f> nodes_;
  float lineWidthPx_ = 2;
  bool antiAliased_ = false;
  Color lineColor_{1, 1, 1, 1};
  LineSplineMode splineMode_ = LineSplineMode::lsmLines;
  std::uint32_t geometryRevision_ = 0;
  mutable RenderCacheSlot renderCache_;
};

// An omni light at the object's world position (the renderer's GL_LIGHT0).
class LightSource : public SceneObject {
 public:
  using SceneObject::SceneObject;
  Color ambient{0, 0, 0, 1};
  Color diffuse{1, 1, 1, 1};
  Color specular{1, 1, 1, 1};
  float constAttenuation = 1;
  float linearAttenuation = 0;
  float quadraticAttenuation = 0;
  float spotCutOff = 180;
  bool shining = true;
  void accept(ObjectVisitor& visitor) const override;
};

struct FlareGradient {
  Color fromColor;
  Color toColor;
};

enum FlareElement : std::uint32_t {
  feGlow = 1u << 0,
  feRing = 1u << 1,
  feStreaks = 1u << 2,
  feRays = 1u << 3,
  feSecondaries = 1u << 4,
  feAll = feGlow | feRing | feStreaks | feRays | feSecondaries,
};

// A lens flare drawn in screen space at its world position while that point projects inside
// the viewport and in front of the camera. With `dynamic` its drawn size follows the
// visibility at 10 × size per second of cadencer time.
class LensFlare : public SceneObject {
 public:
  using SceneObject::SceneObject;
  float size = 50;           // pixels
  std::int32_t seed = 1465;  // of the rays' and secondaries' random pattern, the same each frame
  float squeeze = 1;         // width over height of the glow, ring and rays
  int numStreaks = 4;
  float streakWidth = 2;  // pixels
  float streakAngle = 0;  // degrees
  int numSecs = 8;        // secondary reflections along the line through the screen centre
  int resolution = 64;    // segments around each disc
  bool autoZTest = true;
  bool flareIsNotOccluded = true;
  bool dynamic = true;
  std::uint32_t elements = feAll;
  FlareGradient glowGradient{{1, 1, 0.8f, 0.3f}, {1, 0.2f, 0, 0}};
  FlareGradient ringGradient{{0.5f, 0.2f, 0, 0.1f}, {0.5f, 0.4f, 0, 0.1f}};
  FlareGradient streaksGradient{{1, 1, 1, 0.2f}, {0.2f, 0, 1, 0}};
  FlareGradient raysGradient{{1, 0.8f, 0.5f, 0.05f}, {0.5f, 0.2f, 0, 0}};
  FlareGradient secondariesGradient{{0, 0.2f, 1, 0}, {0, 0.8f, 0.2f, 0.15f}};

  // The size drawn now, in pixels (equals `size` when not dynamic).
  float currentSize() const { return dynamic ? currentSizePx_ : size; }
  // Set before each frame is drawn (updateFlareVisibility): whether its centre is on screen.
  void setInView(bool inView) { inView_ = inView; }
  bool inView() const { return inView_; }
  void progress(double deltaTimeS) override;
  void accept(ObjectVisitor& visitor) const override;

 private:
  float currentSizePx_ = 0;
  bool inView_ = false;
};

// A screen-space rectangle Width × Height pixels centred on Position (pixels from the top-left),
// its texture stretched over it once. AlphaChannel sets the material's alpha.
class HudSprite : public MaterialObject {
 public:
  using MaterialObject::MaterialObject;
  float width = 16;
  float height = 16;
  float alphaChannel = 1;
  void accept(ObjectVisitor& visitor) const override;
};

// Screen-space text from a bitmap font, its top-left corner at Position (pixels from the
// top-left), in the font colour times ModulateColor.
class HudText : public SceneObject {
 public:
  using SceneObject::SceneObject;
  std::string text;
  Color modulateColor{1, 1, 1, 1};
  const BitmapFont* font = nullptr;
  void accept(ObjectVisitor& visitor) const override;
};

}  // namespace orbelia::engine
