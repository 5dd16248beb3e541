// A headless GL 1.x rendering target through OSMesa (software): an RGBA colour buffer with
// depth, for the render tests and the frame-time benchmarks on machines without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbelia::engine {

class OsMesaTarget {
 public:
  OsMesaTarget(int widthPx, int heightPx);
  ~OsMesaTarget();
  OsMesaTarget(OsMesaTarget&& other) noexcept;
  OsMesaTarget& operator=(OsMesaTarget&& other) noexcept;
  OsMesaTarget(const OsMesaTarget&) = delete;
  OsMesaTarget& operator=(const OsMesaTarget&) = delete;

  // False when no context could be created or bound.
  bool valid() const { return context_ != nullptr; }
  bool makeCurrent();
  int widthPx() const { return widthPx_; }
  int heightPx() const { return heightPx_; }
  // Waits for the GL commands issued so far to land in the buffer.
  void finish() const;
  // RGBA of the pixel at (x, y) counted from the top-left (call finish() first).
  std::array<std::uint8_t, 4> pixel(int x, int y) const;
  // The colour buffer, RGBA rows from the top (call finish() first).
  const std::vector<std::uint8_t>& pixels() const { return buffer_; }
  // The colour buffer as a binary PPM (RGB); false when the file cannot be written.
  bool writePpm(const std::string& path) const;

 private:
  void destroy();

  void* context_ = nullptr;  // OSMesaContext
  int widthPx_ = 0;
  int heightPx_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace orbelia::engine
