// The desktop's extent from its monitor list: what the full-screen saver covers. Portable, so
// the backends and the tests share one rule.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform {

// The smallest rectangle holding every monitor; monitors of no area are ignored, and no
// monitor at all gives an empty rectangle.
inline Rect desktopBounds(const std::vector<Monitor>& monitors) {
  Rect bounds;
  bool any = false;
  for (const Monitor& monitor : monitors) {
    const Rect& r = monitor.bounds;
    if (r.empty()) continue;
    if (!any) {
      bounds = r;
      any = true;
      continue;
    }
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  return bounds;
}

}  // namespace orbelia::platform
