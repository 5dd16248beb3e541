// Monitor lists over RandR and Xinerama, both opened with dlopen.
#include "platform/x11/X11Monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/SharedLibrary.h"

namespace orbelia::platform::x11 {
namespace {

// RandR 1.5 monitors: the server's own list, which the desktop's settings arrange.
std::vector<Monitor> randrMonitors(Display* display, int screen) {
  const SharedLibrary randr("libXrandr.so.2");
  const auto queryExtension = randr.find<decltype(&XRRQueryExtension)>("XRRQueryExtension");
  const auto queryVersion = randr.find<decltype(&XRRQueryVersion)>("XRRQueryVersion");
  const auto getMonitors = randr.find<decltype(&XRRGetMonitors)>("XRRGetMonitors");
  const auto freeMonitors = randr.find<decltype(&XRRFreeMonitors)>("XRRFreeMonitors");
  // An empty list is the answer to every failure here, and queryMonitors takes it as the cue to
  // try the next source.
  if (!queryExtension || !queryVersion || !getMonitors || !freeMonitors) return {};
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!queryExtension(display, &eventBase, &errorBase)) return {};
  // XRRGetMonitors needs RandR 1.5 on the server as well as in the library: 1.4 is refused, while
  // 1.5, 1.6 and 2.0 pass.
  if (!queryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) return {};
  int count = 0;
  // True asks for active monitors only.
  XRRMonitorInfo* list = getMonitors(display, RootWindow(display, screen), True, &count);
  if (list == nullptr) return {};
  std::vector<Monitor> monitors = monitorsFromRandr(list, count);
  // The rectangles have been copied out by now, so the library's list can go; nothing may read it
  // after this.
  freeMonitors(list);
  return monitors;
}

// Xinerama screens: the first is the primary by convention.
std::vector<Monitor> xineramaMonitors(Display* display) {
  const SharedLibrary xinerama("libXinerama.so.1");
  const auto isActive = xinerama.find<decltype(&XineramaIsActive)>("XineramaIsActive");
  const auto queryScreens = xinerama.find<decltype(&XineramaQueryScreens)>("XineramaQueryScreens");
  if (!isActive || !queryScreens || !isActive(display)) return {};
  int count = 0;
  XineramaScreenInfo* list = queryScreens(display, &count);
  if (list == nullptr) return {};
  std::vector<Monitor> monitors;
  for (int i = 0; i < count; ++i) {
    const XineramaScreenInfo& s = list[i];
    // Xinerama gives an origin and a size, while Rect holds edges: a 1920x1080 screen at x 1920, y
    // 0 becomes {1920, 0, 3840, 1080}.
    monitors.push_back(
        {Rect{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height}, kDesignDpi, i == 0});
  }
  XFree(list);
  return monitors;
}

}  // namespace

std::vector<Monitor> monitorsFromRandr(const XRRMonitorInfo* list, int count) {
  std::vector<Monitor> monitors;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = list[i];
    // Right and bottom are origin plus size, so they lie one past the last pixel and side-by-side
    // monitors share an edge value.
    monitors.push_back({Rect{m.x, m.y, m.x + m.width, m.y + m.height}, kDesignDpi, m.primary != 0});
  }
  return monitors;
}

std::vector<Monitor> queryMonitors(Display* display, int screen) {
  std::vector<Monitor> monitors = randrMonitors(display, screen);
  // Xinerama is asked only when RandR gave nothing, so the two lists are never mixed.
  if (monitors.empty()) monitors = xineramaMonitors(display);
  if (monitors.empty()) {
    // Guarantees callers at least one monitor, and a primary one in this case.
    monitors.push_back({Rect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)},
                        kDesignDpi, true});
  }
  return monitors;
}

}  // namespace orbelia::platform::x11
