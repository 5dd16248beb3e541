// The fixed-function material model: front and back colours, blending, culling and a texture
// with its preparation settings; and a library of named materials.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/RenderCache.h"

namespace orbelia::engine {

enum class BlendingMode { bmOpaque, bmTransparency, bmAdditive };
// fcBufferDefault follows the viewer's culling (back faces culled).
enum class FaceCulling { fcBufferDefault, fcCull, fcNoCull };
enum class TextureMode { tmDecal, tmModulate, tmReplace };
enum class MinFilter {
  miNearest,
  miLinear,
  miNearestMipmapNearest,
  miLinearMipmapNearest,
  miNearestMipmapLinear,
  miLinearMipmapLinear,
};
enum class MagFilter { maNearest, maLinear };
enum class TextureWrap { twBoth, twNone, twVertical, twHorizontal };
enum class ImageAlpha { tiaDefault, tiaLuminance, tiaSuperBlackTransparent };
enum class FilteringQuality { tfIsotropic, tfAnisotropic };

bool usesMipmaps(MinFilter filter);

struct FaceProperties {
  Color ambient{0.2f, 0.2f, 0.2f, 1};
  Color diffuse{0.8f, 0.8f, 0.8f, 1};
  Color emission{0, 0, 0, 1};
  Color specular{0, 0, 0, 1};
  float shininess = 0;  // 0..128
};

struct Texture {
  std::shared_ptr<const Image> image;  // none: no texture
  bool disabled = false;
  TextureMode mode = TextureMode::tmDecal;
  MinFilter minFilter = MinFilter::miLinearMipmapLinear;
  MagFilter magFilter = MagFilter::maLinear;
  TextureWrap wrap = TextureWrap::twBoth;
  ImageAlpha imageAlpha = ImageAlpha::tiaDefault;
  float imageGamma = 1;
  FilteringQuality filteringQuality = FilteringQuality::tfIsotropic;

  bool enabled() const { return image != nullptr && !disabled; }
};

struct Material {
  FaceProperties front;
  FaceProperties back;
  BlendingMode blendingMode = BlendingMode::bmOpaque;
  FaceCulling faceCulling = FaceCulling::fcBufferDefault;
  Texture texture;
  // Lights added over the unlit side of a sphere drawn with this material (the Earth's
  // cities), from that material's texture: none here, or a library material that outlives it.
  const Material* nightLights = nullptr;
  // The prepared texture, uploaded on first use; settings must not change after that.
  RenderCacheSlot renderCache;

  bool blended() const { return blendingMode != BlendingMode::bmOpaque; }
};

class MaterialLibrary {
 public:
  MaterialLibrary() = default;
  MaterialLibrary(const MaterialLibrary&) = delete;
  MaterialLibrary& operator=(const MaterialLibrary&) = delete;

  // Adds a material under name (replacing none: the first of a name wins on lookup).
  Material& add(std::string name, Material material = {});
  Material* find(const std::string& name);
  const Material* find(const std::string& name) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    Material material;
  };
  std::deque<Entry> entries_;  // stable addresses
};

}  // namespace orbelia::engine
