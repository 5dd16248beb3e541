// Internal to the X11 backend: the monitors of an X screen.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform::x11 {

// The monitors of `screen`, in root-window pixels, from RandR 1.5 or else Xinerama, each
// library loaded at run time so that the program needs neither; without both, the whole
// screen is one monitor. DPI is the 96-DPI design throughout (X has no per-monitor scale).
std::vector<Monitor> queryMonitors(Display* display, int screen);

// RandR's monitor list as monitors, in its order; the primary is the one RandR flags, wherever
// the list has it.
std::vector<Monitor> monitorsFromRandr(const XRRMonitorInfo* list, int count);

}  // namespace orbelia::platform::x11
