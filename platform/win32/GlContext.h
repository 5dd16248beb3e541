// A WGL context made for one window (double-buffered RGBA, 24-bit depth, multisampled where a
// graphics processor offers it), with the window's device context; both released when
// destroyed.
#pragma once

#include <windows.h>

namespace orbelia::platform::win32 {

class GlContext {
 public:
  GlContext() = default;
  // Sets the window's pixel format and makes a context; valid() is false when that fails.
  explicit GlContext(HWND window);
  ~GlContext();
  GlContext(GlContext&& other) noexcept;
  GlContext& operator=(GlContext&& other) noexcept;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool valid() const { return context_ != nullptr; }
  bool makeCurrent() const;
  void swapBuffers() const;

 private:
  void release();
  HWND window_ = nullptr;
  HDC deviceContext_ = nullptr;
  HGLRC context_ = nullptr;
};

}  // namespace orbelia::platform::win32
