// Monitor enumeration over EnumDisplayMonitors, each monitor with its own DPI.
#include "platform/win32/Win32Monitors.h"

#include <windows.h>

#include <utility>

#include "platform/HandlerGuard.h"
#include "platform/win32/Dpi.h"

namespace orbelia::platform::win32 {
namespace {

// Gathers the monitors through EnumDisplayMonitors, which calls onMonitor for each one before it
// returns. enumerateMonitors can therefore keep the list and the DPI query on its stack and pass
// their address through the LPARAM. When callGuarded reports failure, onMonitor returns FALSE,
// which stops the enumeration; the monitors added so far are still returned.
struct Enumeration {
  const DpiQuery& dpi;
  std::vector<Monitor> monitors;
};

void addMonitor(Enumeration& enumeration, HMONITOR handle) {
  MONITORINFO info{};
  // GetMonitorInfoA fails unless the size is set first.
  info.cbSize = sizeof(info);
  // A monitor that cannot be queried is left out; the others still follow.
  if (!GetMonitorInfoA(handle, &info)) return;
  const RECT& r = info.rcMonitor;
  enumeration.monitors.push_back({Rect{r.left, r.top, r.right, r.bottom},
                                  enumeration.dpi.ofMonitor(handle),
                                  (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
}

// Called by EnumDisplayMonitors: nothing may unwind through its frames.
BOOL CALLBACK onMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
  auto& enumeration = *reinterpret_cast<Enumeration*>(data);
  return callGuarded("monitor enumeration", [&] { addMonitor(enumeration, handle); }) ? TRUE
                                                                                      : FALSE;
}

}  // namespace

std::vector<Monitor> enumerateMonitors() {
  const DpiQuery dpi;
  Enumeration enumeration{dpi, {}};
  EnumDisplayMonitors(nullptr, nullptr, onMonitor, reinterpret_cast<LPARAM>(&enumeration));
  return std::move(enumeration.monitors);
}

}  // namespace orbelia::platform::win32
