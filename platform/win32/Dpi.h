// The pixels per inch of a window and of a monitor, asked the newest way this Windows knows,
// and the scaling of sizes designed at kDesignDpi (96 pixels per inch, 100 %).
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Platform.h"
#include "platform/win32/SystemLibrary.h"

namespace orbelia::platform::win32 {

// A length of designPx pixels at kDesignDpi, at dpi (rounded to the nearest pixel).
inline int scaleForDpi(int designPx, std::uint32_t dpi) {
  return MulDiv(designPx, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

class DpiQuery {
 public:
  // Looks up GetDpiForWindow, AdjustWindowRectExForDpi (Windows 10) and GetDpiForMonitor
  // (Windows 8.1); older systems answer with the system DPI.
  DpiQuery();

  // The system's DPI (the primary monitor's at log-on); kDesignDpi when it cannot tell.
  std::uint32_t ofSystem() const;
  // The DPI a window is drawn at: its own, else its monitor's, else the system's.
  std::uint32_t ofWindow(HWND window) const;
  // The effective DPI the user chose for a monitor, else the system's.
  std::uint32_t ofMonitor(HMONITOR monitor) const;
  // The window rectangle whose client area is width × height for the style at dpi; its
  // top-left is negative by the frame's size.
  RECT frameForClient(int width, int height, DWORD style, DWORD exStyle, std::uint32_t dpi) const;

 private:
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

  SystemLibrary shcore_;
  GetDpiForWindowFn getDpiForWindow_ = nullptr;
  AdjustForDpiFn adjustWindowRectForDpi_ = nullptr;
  GetDpiForMonitorFn getDpiForMonitor_ = nullptr;
};

}  // namespace orbelia::platform::win32
