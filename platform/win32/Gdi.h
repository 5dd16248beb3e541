// Ownership of GDI objects: a deleted object, a memory device context, a window's device
// context, a paint's device context, an object selected into a context for a scope, and 32-bit
// pixel bitmaps. Movable, not copyable.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace orbelia::platform::win32 {

// A pen, brush, font or bitmap, deleted with its owner. Deselect it before that (SelectedObject).
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(HGDIOBJ object) : object_(object) {}
  ~GdiObject() { reset(); }
  GdiObject(GdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  HGDIOBJ get() const { return object_; }
  HFONT font() const { return static_cast<HFONT>(object_); }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(object_); }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_ != nullptr) DeleteObject(object_);
    object_ = nullptr;
  }

 private:
  HGDIOBJ object_ = nullptr;
};

// A memory device context compatible with the screen.
class MemoryDc {
 public:
  MemoryDc() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MemoryDc() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A window's device context (GetDC), released to the window with its owner; a null window
// gives the screen's.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// The device context of a WM_PAINT (BeginPaint), ended with its owner: EndPaint follows every
// BeginPaint, which validates the window's update region.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC get() const { return dc_; }
  const RECT& area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// Selects an object into a device context and puts the previous one back at the scope's end.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// 32-bit pixels as GDI takes them, rows top to bottom: each a 0x00RRGGBB value, which is the
// bytes B, G, R, 0 in memory.
using DibPixel = std::uint32_t;

// The header of a top-down 32-bit device-independent bitmap of width × height pixels.
BITMAPINFO dib32Info(int width, int height);

// A DIB section with its pixels, written and read directly.
struct Dib32 {
  GdiObject bitmap;
  DibPixel* pixels = nullptr;
  explicit operator bool() const { return bitmap && pixels != nullptr; }
};
// Null parts when width or height is not positive or GDI refuses; dc may be null.
Dib32 createDib32(HDC dc, int width, int height);
// A DIB section holding a copy of width × height pixels (rows top to bottom).
GdiObject createBitmap32(const DibPixel* pixels, int width, int height);
// Draws width × height pixels (rows top to bottom) at the device context's origin.
void drawPixels32(HDC dc, const DibPixel* pixels, int width, int height);

}  // namespace orbelia::platform::win32
