// Where the main form draws on a desktop of several monitors: one view per monitor that the
// full-screen window covers, each with its own size (and so its own aspect ratio) and scale.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace orbelia::form {

struct MonitorView {
  platform::Rect viewport;  // in the window's client area: pixels, y down from its top-left
  std::uint32_t dpi = platform::kDesignDpi;
  bool primary = false;  // the view with the HUD
  friend bool operator==(const MonitorView&, const MonitorView&) = default;
};

// The views of a window whose client area lies at `clientOnDesktop` (desktop pixels).
// perMonitor (the window covers the desktop): one view per monitor, clipped to the client area,
// the primary monitor's first; monitors showing the same pixels (mirrored) count once. Otherwise,
// or when no monitor meets the window, one view of the whole client area. A view without a
// primary monitor in it takes the first monitor's place; a DPI of 0 counts as 96.
// primaryOnly keeps only the view with the HUD: the other monitors are left black.
std::vector<MonitorView> layoutMonitorViews(const std::vector<platform::Monitor>& monitors,
                                            const platform::Rect& clientOnDesktop, bool perMonitor,
                                            bool primaryOnly = false);

}  // namespace orbelia::form
