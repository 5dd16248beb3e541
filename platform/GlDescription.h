// Reading what a GL implementation says of itself: its extension lists and its renderer name.
// Header-only, so that the engine and both platform backends share it without a library.
#pragma once

#include <cstring>
#include <initializer_list>

namespace orbelia::platform {

// Whole words of a space-separated extension list.
inline bool hasExtension(const char* extensions, const char* name) {
  if (extensions == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name)) {
    const bool starts = p == extensions || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// A software rasteriser by its GL_RENDERER string: Mesa's llvmpipe, softpipe and swrast, and
// Windows' generic GDI driver and Basic Render Driver. What a graphics processor does for free
// (multisampling, anisotropic filtering) costs them processor time, which a screensaver must
// not take.
inline bool isSoftwareRenderer(const char* renderer) {
  if (renderer == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast",
                               "GDI Generic", "Basic Render Driver"}) {
    if (std::strstr(renderer, software) != nullptr) return true;
  }
  return false;
}

}  // namespace orbelia::platform
