// The monitors as Windows reports them, each with its effective DPI.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform::win32 {

// Every display monitor in desktop pixels (the program is per-monitor DPI aware, so these are
// physical pixels). The DPI comes from GetDpiForMonitor where shcore.dll has it (Windows 8.1
// on), else the system DPI; empty when Windows lists no monitor.
std::vector<Monitor> enumerateMonitors();

}  // namespace orbelia::platform::win32
