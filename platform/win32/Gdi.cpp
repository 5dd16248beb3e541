// 32-bit device-independent bitmaps: the one header, the section and the copy to a device.
#include "platform/win32/Gdi.h"

#include <cstring>

namespace orbelia::platform::win32 {

BITMAPINFO dib32Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
  info.bmiHeader.biPlanes = 1;
  // At four bytes a pixel, rows meet GDI's four-byte alignment without padding, so pixel (x, y) is
  // at index y * width + x.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

Dib32 createDib32(HDC dc, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const BITMAPINFO info = dib32Info(width, height);
  void* bits = nullptr;
  Dib32 dib;
  // Owned before the check below, so an early return deletes the bitmap.
  dib.bitmap = GdiObject(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib.bitmap || bits == nullptr) return {};
  // The pixels belong to the bitmap: the pointer is valid only until that is deleted.
  dib.pixels = static_cast<DibPixel*>(bits);
  return dib;
}

GdiObject createBitmap32(const DibPixel* pixels, int width, int height) {
  Dib32 dib = createDib32(nullptr, width, height);
  if (!dib) return {};
  // createDib32 has already turned away sizes that are not positive. A 2 × 3 image copies 2 * 3 *
  // 4 = 24 bytes.
  std::memcpy(dib.pixels, pixels, static_cast<std::size_t>(width) * height * sizeof(DibPixel));
  // The move is needed: a member is not moved implicitly on return, and GdiObject cannot be
  // copied.
  return std::move(dib.bitmap);
}

void drawPixels32(HDC dc, const DibPixel* pixels, int width, int height) {
  // A negative size would become a huge DWORD in the casts below.
  if (width <= 0 || height <= 0) return;
  const BITMAPINFO info = dib32Info(width, height);
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
}

}  // namespace orbelia::platform::win32
