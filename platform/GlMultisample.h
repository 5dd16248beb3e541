// Whether a window's GL surface is asked for multisampling (antialiased edges), from what the
// GL and its window system say of themselves. Portable: each backend asks its own window system
// and passes the answers in.
#pragma once

namespace orbelia::platform {

// Samples per pixel asked for where multisampling is chosen.
constexpr int kMultisampleSamples = 4;

enum class WindowSystem { wgl, glx };

// What a backend learnt from a context made on the plain (single-sampled) format.
struct MultisampleOffer {
  WindowSystem windowSystem = WindowSystem::wgl;
  // GL_RENDERER of that context; null when none could be made current.
  const char* renderer = nullptr;
  // Windows: the plain format is Microsoft's generic (software) implementation.
  bool genericFormat = false;
  // The window system's extensions: wglGetExtensionsStringARB's or glXQueryExtensionsString's.
  const char* extensions = nullptr;
};

// Samples per pixel to ask for: kMultisampleSamples on a hardware renderer whose window system
// offers multisampled formats (WGL_ARB_pixel_format with WGL_ARB_multisample, or
// GLX_ARB_multisample); otherwise 0, the plain format as before.
int multisampleSamples(const MultisampleOffer& offer);

}  // namespace orbelia::platform
