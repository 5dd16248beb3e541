// What the renderer takes from the GL implementation's own description.
#include "engine/GlCapabilities.h"

#include <cstring>
#include <initializer_list>

namespace orbelia::engine {

bool useAnisotropicFiltering(const char* extensions, const char* renderer) {
  if (extensions == nullptr || !std::strstr(extensions, "GL_EXT_texture_filter_anisotropic")) {
    return false;
  }
  if (renderer == nullptr) return true;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(renderer, software)) return false;
  }
  return true;
}

}  // namespace orbelia::engine
