// The choice of a multisampled surface.
#include "platform/GlMultisample.h"

#include <cstring>
#include <initializer_list>

namespace orbelia::platform {
namespace {

// Whole words of a space-separated extension list.
bool hasExtension(const char* extensions, const char* name) {
  if (extensions == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name)) {
    const bool starts = p == extensions || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

bool isSoftwareRenderer(const char* renderer) {
  if (renderer == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast",
                               "GDI Generic", "Basic Render Driver"}) {
    if (std::strstr(renderer, software) != nullptr) return true;
  }
  return false;
}

int multisampleSamples(const MultisampleOffer& offer) {
  if (offer.renderer == nullptr || offer.genericFormat || isSoftwareRenderer(offer.renderer)) {
    return 0;
  }
  const bool offered = offer.windowSystem == WindowSystem::wgl
                           ? hasExtension(offer.extensions, "WGL_ARB_pixel_format") &&
                                 hasExtension(offer.extensions, "WGL_ARB_multisample")
                           : hasExtension(offer.extensions, "GLX_ARB_multisample");
  return offered ? kMultisampleSamples : 0;
}

}  // namespace orbelia::platform
