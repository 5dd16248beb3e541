// The program's one rectangle (and point) in pixels: windows, monitors, the views a frame is
// drawn in, the scroller's block transfers. Portable; the right column and the bottom row
// are not included.
#pragma once

#include <cstdint>

namespace orbelia::platform {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace orbelia::platform
