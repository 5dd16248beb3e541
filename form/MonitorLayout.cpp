// The per-monitor views of the main form.
#include "form/MonitorLayout.h"

#include <algorithm>

namespace orbelia::form {
namespace {

// Rectangles that don't overlap give edges that cross or meet, which the caller drops through
// empty().
platform::Rect intersect(const platform::Rect& a, const platform::Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

std::uint32_t dpiOf(const platform::Monitor& monitor) {
  return monitor.dpi == 0 ? platform::kDesignDpi : monitor.dpi;
}

// The primary monitor, else the first one with an area; null when none has one.
const platform::Monitor* primaryOf(const std::vector<platform::Monitor>& monitors) {
  const platform::Monitor* first = nullptr;
  for (const platform::Monitor& monitor : monitors) {
    if (monitor.bounds.empty()) continue;
    if (monitor.primary) return &monitor;
    if (first == nullptr) first = &monitor;
  }
  // Points into the caller's vector; layoutMonitorViews recognises the primary monitor by this
  // address, so both must go over the same elements by reference.
  return first;
}

}  // namespace

// Clips each monitor to the window, merges equal areas, then puts the primary view in front. The
// result has at least one view, and exactly one is marked primary.
std::vector<MonitorView> layoutMonitorViews(const std::vector<platform::Monitor>& monitors,
                                            const platform::Rect& clientOnDesktop, bool perMonitor,
                                            bool primaryOnly) {
  const platform::Rect client{0, 0, std::max(0, clientOnDesktop.width()),
                              std::max(0, clientOnDesktop.height())};
  const platform::Monitor* primary = primaryOf(monitors);
  std::vector<MonitorView> views;
  if (perMonitor) {
    for (const platform::Monitor& monitor : monitors) {
      if (monitor.bounds.empty()) continue;
      platform::Rect area = intersect(monitor.bounds, clientOnDesktop);
      if (area.empty()) continue;
      // From desktop to client coordinates: with the window's left edge at -1920, a monitor
      // spanning 0 to 1920 becomes 1920 to 3840.
      area = {area.left - clientOnDesktop.left, area.top - clientOnDesktop.top,
              area.right - clientOnDesktop.left, area.bottom - clientOnDesktop.top};
      const bool isPrimary = &monitor == primary;
      // Mirrored monitors cover the same area and would be drawn twice. The first one's view and
      // DPI stay, and it becomes primary if either monitor is.
      const auto same = std::find_if(views.begin(), views.end(),
                                     [&](const MonitorView& v) { return v.viewport == area; });
      if (same != views.end()) {
        same->primary = same->primary || isPrimary;
        continue;
      }
      views.push_back({area, dpiOf(monitor), isPrimary});
    }
  }
  // Reached with perMonitor off, or when no monitor overlaps the window: one view then fills the
  // client area.
  if (views.empty()) {
    views.push_back({client, primary ? dpiOf(*primary) : platform::kDesignDpi, true});
    return views;
  }
  // The primary monitor may lie outside the window: then the first view carries the HUD.
  auto first =
      std::find_if(views.begin(), views.end(), [](const MonitorView& v) { return v.primary; });
  if (first == views.end()) first = views.begin();
  first->primary = true;
  // Brings the primary view to the front and keeps the others in order: A B P C becomes P A B C.
  // This must precede the resize below, which keeps only the front view.
  std::rotate(views.begin(), first, first + 1);
  if (primaryOnly) views.resize(1);
  return views;
}

}  // namespace orbelia::form
