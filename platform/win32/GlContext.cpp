// WGL context set-up for a form's window: a multisampled pixel format where a graphics
// processor offers one, else the plain format.
#include "platform/win32/GlContext.h"

#include <GL/gl.h>

#include <utility>

#include "platform/GlMultisample.h"

namespace orbelia::platform::win32 {
namespace {

constexpr BYTE colourBits = 24;
constexpr BYTE depthBits = 24;

// WGL_ARB_pixel_format and WGL_ARB_multisample; not in Windows' own headers.
constexpr int kWglDrawToWindow = 0x2001;
constexpr int kWglSupportOpenGl = 0x2010;
constexpr int kWglDoubleBuffer = 0x2011;
constexpr int kWglPixelType = 0x2013;
constexpr int kWglColorBits = 0x2014;
constexpr int kWglDepthBits = 0x2022;
constexpr int kWglTypeRgba = 0x202B;
constexpr int kWglSampleBuffers = 0x2041;
constexpr int kWglSamples = 0x2042;
using GetExtensionsString = const char*(WINAPI*)(HDC);
using ChoosePixelFormatArb = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);

PIXELFORMATDESCRIPTOR plainDescriptor() {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof(wanted);
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = colourBits;
  wanted.cDepthBits = depthBits;
  wanted.iLayerType = PFD_MAIN_PLANE;
  return wanted;
}

bool setFormat(HDC deviceContext, int format) {
  PIXELFORMATDESCRIPTOR described{};
  return format != 0 &&
         DescribePixelFormat(deviceContext, format, sizeof(described), &described) != 0 &&
         SetPixelFormat(deviceContext, format, &described) != FALSE;
}

// A hidden window of the system's static class with a context on the plain format, current
// while it lives; the context that was current before comes back when it goes.
class ProbeContext {
 public:
  explicit ProbeContext(int plainFormat)
      : previousDc_(wglGetCurrentDC()), previousContext_(wglGetCurrentContext()) {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) return;
    deviceContext_ = GetDC(window_);
    if (deviceContext_ == nullptr || !setFormat(deviceContext_, plainFormat)) return;
    context_ = wglCreateContext(deviceContext_);
    current_ = context_ != nullptr && wglMakeCurrent(deviceContext_, context_) != FALSE;
  }
  ~ProbeContext() {
    if (current_) wglMakeCurrent(previousDc_, previousContext_);
    if (context_ != nullptr) wglDeleteContext(context_);
    if (deviceContext_ != nullptr) ReleaseDC(window_, deviceContext_);
    if (window_ != nullptr) DestroyWindow(window_);
  }
  ProbeContext(const ProbeContext&) = delete;
  ProbeContext& operator=(const ProbeContext&) = delete;

  bool current() const { return current_; }
  HDC deviceContext() const { return deviceContext_; }

 private:
  HDC previousDc_;
  HGLRC previousContext_;
  HWND window_ = nullptr;
  HDC deviceContext_ = nullptr;
  HGLRC context_ = nullptr;
  bool current_ = false;
};

// A multisampled format for the window's device context where the GL is a graphics processor's
// and offers one; 0 otherwise. Microsoft's generic software format is told apart from its
// descriptor without making a context at all.
int multisampledFormat(HDC deviceContext, int plainFormat) {
  PIXELFORMATDESCRIPTOR plain{};
  if (DescribePixelFormat(deviceContext, plainFormat, sizeof(plain), &plain) == 0) return 0;
  MultisampleOffer offer;
  offer.windowSystem = WindowSystem::wgl;
  offer.genericFormat =
      (plain.dwFlags & PFD_GENERIC_FORMAT) != 0 && (plain.dwFlags & PFD_GENERIC_ACCELERATED) == 0;
  if (offer.genericFormat) return 0;
  const ProbeContext probe(plainFormat);
  if (!probe.current()) return 0;
  offer.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto getExtensions = reinterpret_cast<GetExtensionsString>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
  offer.extensions = getExtensions != nullptr ? getExtensions(probe.deviceContext()) : nullptr;
  const int samples = multisampleSamples(offer);
  const auto choose = reinterpret_cast<ChoosePixelFormatArb>(
      reinterpret_cast<void*>(wglGetProcAddress("wglChoosePixelFormatARB")));
  if (samples <= 0 || choose == nullptr) return 0;
  // The most samples offered up to the number wanted, down to two.
  for (int tried = samples; tried >= 2; tried /= 2) {
    const int wanted[] = {kWglDrawToWindow,
                          1,
                          kWglSupportOpenGl,
                          1,
                          kWglDoubleBuffer,
                          1,
                          kWglPixelType,
                          kWglTypeRgba,
                          kWglColorBits,
                          colourBits,
                          kWglDepthBits,
                          depthBits,
                          kWglSampleBuffers,
                          1,
                          kWglSamples,
                          tried,
                          0};
    int format = 0;
    UINT found = 0;
    if (choose(deviceContext, wanted, nullptr, 1, &format, &found) != FALSE && found > 0 &&
        format != 0) {
      return format;
    }
  }
  return 0;
}

bool choosePixelFormat(HDC deviceContext) {
  const PIXELFORMATDESCRIPTOR wanted = plainDescriptor();
  const int plain = ChoosePixelFormat(deviceContext, &wanted);
  if (plain == 0) return false;
  const int multisampled = multisampledFormat(deviceContext, plain);
  // A window's format is set once: when the multisampled one is refused, the plain one still is
  // free to set.
  return (multisampled != 0 && setFormat(deviceContext, multisampled)) ||
         SetPixelFormat(deviceContext, plain, &wanted) != FALSE;
}

}  // namespace

GlContext::GlContext(HWND window) : window_(window) {
  deviceContext_ = GetDC(window);
  if (deviceContext_ == nullptr) return;
  if (choosePixelFormat(deviceContext_)) context_ = wglCreateContext(deviceContext_);
}

GlContext::~GlContext() { release(); }

GlContext::GlContext(GlContext&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)),
      deviceContext_(std::exchange(other.deviceContext_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

GlContext& GlContext::operator=(GlContext&& other) noexcept {
  if (this != &other) {
    release();
    window_ = std::exchange(other.window_, nullptr);
    deviceContext_ = std::exchange(other.deviceContext_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
  }
  return *this;
}

bool GlContext::makeCurrent() const {
  return context_ != nullptr && wglMakeCurrent(deviceContext_, context_) != FALSE;
}

void GlContext::swapBuffers() const {
  if (context_ != nullptr) SwapBuffers(deviceContext_);
}

void GlContext::release() {
  if (context_ != nullptr) {
    if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }
  if (deviceContext_ != nullptr) ReleaseDC(window_, deviceContext_);
  context_ = nullptr;
  deviceContext_ = nullptr;
  window_ = nullptr;
}

}  // namespace orbelia::platform::win32
