// The X11 backend's reading of RandR's monitor list: geometry, order and the primary flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/X11Monitors.h"

namespace orbelia::platform::x11 {
namespace {

// These checks feed hand-built RandR monitor lists to monitorsFromRandr and compare the result as
// text. randrMonitor fills one list entry from an origin and a size, and describe flattens the
// returned monitors into one string, so a single comparison covers geometry, order and the primary
// flag. No X server is involved, since the list is passed as plain memory with its length.
XRRMonitorInfo randrMonitor(int x, int y, int width, int height, bool primary) {
  XRRMonitorInfo info{};
  info.x = x;
  info.y = y;
  info.width = width;
  info.height = height;
  info.primary = primary ? True : False;
  return info;
}

// Entries keep the vector's order and each ends with a space, the last one included, so the
// expected strings need that trailing space too.
std::string describe(const std::vector<Monitor>& monitors) {
  std::string text;
  for (const Monitor& m : monitors) {
    text += "{" + std::to_string(m.bounds.left) + "," + std::to_string(m.bounds.top) + "," +
            std::to_string(m.bounds.right) + "," + std::to_string(m.bounds.bottom) +
            (m.primary ? " primary} " : "} ");
  }
  return text;
}

// Bounds are edges, not sizes: a monitor at x 1024 that is 800 wide must end at 1824.
TEST(X11Monitors, ThePrimaryIsTheOneRandrFlagsWhereverItIsListed) {
  // clang-format off
  const struct {
    const char* name;
    std::vector<XRRMonitorInfo> list;
    std::string expected;
  } cases[] = {
      {"primary listed first", {randrMonitor(0, 0, 1024, 768, true),
                                randrMonitor(1024, 0, 800, 600, false)},
       "{0,0,1024,768 primary} {1024,0,1824,600} "},
      {"primary listed second", {randrMonitor(0, 0, 1024, 768, false),
                                 randrMonitor(1024, 0, 800, 600, true)},
       "{0,0,1024,768} {1024,0,1824,600 primary} "},
      {"none flagged", {randrMonitor(0, 0, 1024, 768, false),
                        randrMonitor(-800, 0, 800, 600, false)},
       "{0,0,1024,768} {-800,0,0,600} "},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(describe(monitorsFromRandr(c.list.data(), int(c.list.size()))), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orbelia::platform::x11
