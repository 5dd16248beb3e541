// DPI queries with their fallbacks for older Windows versions.
#include "platform/win32/Dpi.h"

#include "platform/win32/Gdi.h"

namespace orbelia::platform::win32 {
namespace {

// GetDpiForMonitor's MDT_EFFECTIVE_DPI: the scale the user chose for that monitor.
constexpr int kEffectiveDpi = 0;

}  // namespace

// An entry this Windows lacks leaves its pointer null, which the queries test before calling.
// shcore_ is a member because getDpiForMonitor_ points into that library and must not outlive it.
DpiQuery::DpiQuery() : shcore_("shcore.dll") {
  getDpiForWindow_ = user32().function<GetDpiForWindowFn>("GetDpiForWindow");
  adjustWindowRectForDpi_ = user32().function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  getDpiForMonitor_ = shcore_.function<GetDpiForMonitorFn>("GetDpiForMonitor");
}

std::uint32_t DpiQuery::ofSystem() const {
  const WindowDc screen(nullptr);
  if (!screen) return kDesignDpi;
  // Square pixels: the vertical density stands for both.
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : kDesignDpi;
}

std::uint32_t DpiQuery::ofWindow(HWND window) const {
  if (getDpiForWindow_ != nullptr) {
    const UINT dpi = getDpiForWindow_(window);
    // Zero is the call's failure answer, for instance for an invalid window, so the monitor is
    // asked instead.
    if (dpi != 0) return dpi;
  }
  // A window that lies on no monitor is given the primary one's DPI.
  return ofMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

std::uint32_t DpiQuery::ofMonitor(HMONITOR monitor) const {
  UINT x = 0, y = 0;
  if (monitor != nullptr && getDpiForMonitor_ != nullptr &&
      SUCCEEDED(getDpiForMonitor_(monitor, kEffectiveDpi, &x, &y)) && y != 0) {
    return y;
  }
  return ofSystem();
}

RECT DpiQuery::frameForClient(int width, int height, DWORD style, DWORD exStyle,
                              std::uint32_t dpi) const {
  RECT rect{0, 0, width, height};
  if (adjustWindowRectForDpi_ == nullptr ||
      !adjustWindowRectForDpi_(&rect, style, FALSE, exStyle, dpi)) {
    // Starts again from the bare client area, whatever the failed call left in the rectangle.
    rect = RECT{0, 0, width, height};
    // This older call takes no DPI, so the frame's size here does not follow the dpi argument.
    // FALSE in both calls means the window has no menu bar.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return rect;
}

}  // namespace orbelia::platform::win32
