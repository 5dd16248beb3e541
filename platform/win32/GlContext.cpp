// WGL context set-up for a form's window.
#include "platform/win32/GlContext.h"

#include <utility>

namespace orbelia::platform::win32 {
namespace {

constexpr BYTE colourBits = 24;
constexpr BYTE depthBits = 24;

bool choosePixelFormat(HDC deviceContext) {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof(wanted);
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = colourBits;
  wanted.cDepthBits = depthBits;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(deviceContext, &wanted);
  return format != 0 && SetPixelFormat(deviceContext, format, &wanted) != FALSE;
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
