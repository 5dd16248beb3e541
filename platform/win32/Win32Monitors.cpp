// Monitor enumeration over EnumDisplayMonitors, with the per-monitor DPI loaded at run time.
#include "platform/win32/Win32Monitors.h"

#include <windows.h>

#include <utility>

namespace orbelia::platform::win32 {
namespace {

// GetDpiForMonitor with MDT_EFFECTIVE_DPI (0): the scale the user chose for that monitor.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR monitor, int dpiType, UINT* dpiX, UINT* dpiY);
constexpr int kEffectiveDpi = 0;

class ShcoreLibrary {
 public:
  ShcoreLibrary() : module_(LoadLibraryA("shcore.dll")) {
    if (module_ != nullptr) {
      getDpi_ = reinterpret_cast<GetDpiForMonitorFn>(
          reinterpret_cast<void*>(GetProcAddress(module_, "GetDpiForMonitor")));
    }
  }
  ~ShcoreLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  ShcoreLibrary(const ShcoreLibrary&) = delete;
  ShcoreLibrary& operator=(const ShcoreLibrary&) = delete;

  // 0 when the system cannot tell this monitor's own DPI.
  std::uint32_t dpiOf(HMONITOR monitor) const {
    UINT x = 0, y = 0;
    if (getDpi_ == nullptr || FAILED(getDpi_(monitor, kEffectiveDpi, &x, &y))) return 0;
    return y;
  }

 private:
  HMODULE module_;
  GetDpiForMonitorFn getDpi_ = nullptr;
};

std::uint32_t systemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return kDesignDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : kDesignDpi;
}

struct Enumeration {
  const ShcoreLibrary& shcore;
  std::uint32_t systemDpi;
  std::vector<Monitor> monitors;
};

BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
  auto& enumeration = *reinterpret_cast<Enumeration*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoA(handle, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  const std::uint32_t dpi = enumeration.shcore.dpiOf(handle);
  enumeration.monitors.push_back({Rect{r.left, r.top, r.right, r.bottom},
                                  dpi != 0 ? dpi : enumeration.systemDpi,
                                  (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

}  // namespace

std::vector<Monitor> enumerateMonitors() {
  const ShcoreLibrary shcore;
  Enumeration enumeration{shcore, systemDpi(), {}};
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&enumeration));
  return std::move(enumeration.monitors);
}

}  // namespace orbelia::platform::win32
