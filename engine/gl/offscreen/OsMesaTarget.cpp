// OSMesa context creation, pixel access and PPM output.
#include "engine/gl/offscreen/OsMesaTarget.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <utility>

namespace orbelia::engine {

// Allocates four bytes per pixel, 1,228,800 for 640 x 480, and leaves the new context current. If
// binding fails the context is destroyed, which is how valid() comes to report it.
OsMesaTarget::OsMesaTarget(int widthPx, int heightPx)
    : widthPx_(widthPx), heightPx_(heightPx), buffer_(size_t(widthPx) * heightPx * 4, 0) {
  constexpr int kDepthBits = 24;
  context_ = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, 0, 0, nullptr);
  if (context_ != nullptr && !makeCurrent()) destroy();
}

OsMesaTarget::~OsMesaTarget() { destroy(); }

// Moving the vector keeps its storage at the same address, so the pointer OSMesa was given still
// holds. The source is left with a null context and destroys nothing.
OsMesaTarget::OsMesaTarget(OsMesaTarget&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)),
      widthPx_(other.widthPx_),
      heightPx_(other.heightPx_),
      buffer_(std::move(other.buffer_)) {}

OsMesaTarget& OsMesaTarget::operator=(OsMesaTarget&& other) noexcept {
  if (this != &other) {
    // The old context goes first, while the buffer it draws into still exists.
    destroy();
    context_ = std::exchange(other.context_, nullptr);
    widthPx_ = other.widthPx_;
    heightPx_ = other.heightPx_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

void OsMesaTarget::destroy() {
  if (context_ != nullptr) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
  context_ = nullptr;
}

bool OsMesaTarget::makeCurrent() {
  if (context_ == nullptr) return false;
  if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(), GL_UNSIGNED_BYTE,
                         widthPx_, heightPx_)) {
    return false;
  }
  // Set after binding because it applies to the current context.
  OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 of the buffer is the top of the picture
  return true;
}

void OsMesaTarget::finish() const {
  // glFinish acts on the current context, so this target must be the one bound.
  if (context_ != nullptr) glFinish();
}

std::array<std::uint8_t, 4> OsMesaTarget::pixel(int x, int y) const {
  // Coordinates are not checked and must lie inside the picture. At width 100, pixel (3, 2) starts
  // at byte (2 * 100 + 3) * 4 = 812.
  const std::uint8_t* p = &buffer_[(size_t(y) * widthPx_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool OsMesaTarget::writePpm(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", widthPx_, heightPx_);
  bool ok = true;
  for (size_t i = 0; i < buffer_.size() && ok; i += 4) {
    // Writes three bytes of every four, leaving out alpha, which PPM has no place for.
    ok = std::fwrite(&buffer_[i], 1, 3, file) == 3;
  }
  // fclose comes first in the condition so that the file is closed even after a failed write; its
  // own result counts because buffered data may only fail to reach the disk here.
  return std::fclose(file) == 0 && ok;
}

}  // namespace orbelia::engine
