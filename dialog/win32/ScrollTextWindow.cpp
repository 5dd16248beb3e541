// The scroller's window: painting, GDI text into the strip, the frame blit and the pump.
#include "dialog/win32/ScrollTextWindow.h"

#include <algorithm>
#include <vector>

namespace orbelia::dialog::win32 {
namespace {

// A 32-bit top-down DIB header: PixelBuffer's 0x00RRGGBB is its B, G, R, 0 byte order.
BITMAPINFO bitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Device-context objects put back and freed on every path.
class MemoryDc {
 public:
  MemoryDc() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MemoryDc() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() { SelectObject(dc_, old_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class GdiObject {
 public:
  explicit GdiObject(HGDIOBJ object) : object_(object) {}
  ~GdiObject() {
    if (object_ != nullptr) DeleteObject(object_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  HGDIOBJ get() const { return object_; }

 private:
  HGDIOBJ object_;
};

}  // namespace

ScrollTextWindow::ScrollTextWindow(HINSTANCE instance, const char* className)
    : instance_(instance), className_(className) {}

ScrollTextWindow::~ScrollTextWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool ScrollTextWindow::create(HWND parent, HWND dialog) {
  dialog_ = dialog;
  CreateWindowExA(0, className_, "", WS_CHILD | WS_VISIBLE, 0, 0, scroller_.Width(),
                  scroller_.Height(), parent, nullptr, instance_, this);
  return window_ != nullptr;
}

void ScrollTextWindow::setBounds(int left, int top, int width, int height) {
  scroller_.SetSize(width, height);
  if (window_ != nullptr) MoveWindow(window_, left, top, width, height, TRUE);
}

// --- the surface ---------------------------------------------------------------------

std::uint32_t ScrollTextWindow::tickCountMs() { return GetTickCount(); }

void ScrollTextWindow::processMessages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The end of the program was asked for: leave the quit for the loops outside.
      PostQuitMessage(static_cast<int>(message.wParam));
      scroller_.StopScrolling();
      return;
    }
    if (dialog_ != nullptr && IsWindow(dialog_) && IsDialogMessageA(dialog_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void ScrollTextWindow::waitForMessages(std::uint32_t timeoutMs) {
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

HFONT ScrollTextWindow::createFont(const ScrollFont& font) const {
  const std::string& face = font.name.empty() ? defaultFace_ : font.name;
  LOGFONTA logFont{};
  logFont.lfHeight = -MulDiv(std::clamp(font.sizePt, 1, 1000), ppi_, 72);
  logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = font.italic ? TRUE : FALSE;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_TT_PRECIS;
  // Grey edges, not ClearType's coloured ones: the letters mix the two pictures bit by bit.
  logFont.lfQuality = ANTIALIASED_QUALITY;
  lstrcpynA(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectA(&logFont);
}

int ScrollTextWindow::textHeight(int sizePt) {
  MemoryDc dc;
  GdiObject font(createFont(ScrollFont{"", sizePt, false, false}));
  if (dc.get() == nullptr || font.get() == nullptr) return MulDiv(sizePt, ppi_, 72);
  SelectedObject selected(dc.get(), font.get());
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), "W", 1, &extent);
  return extent.cy;
}

void ScrollTextWindow::textOut(PixelBuffer& strip, int x, int y, const std::string& text,
                               const ScrollFont& font) {
  MemoryDc dc;
  GdiObject hfont(createFont(font));
  if (dc.get() == nullptr || hfont.get() == nullptr) return;
  SelectedObject selectedFont(dc.get(), hfont.get());
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
  // Only the part of the text's box that lies on the strip is drawn.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + static_cast<int>(extent.cx), strip.width);
  const int bottom = std::min(y + static_cast<int>(extent.cy), strip.height);
  if (right <= left || bottom <= top) return;
  const int width = right - left, height = bottom - top;
  BITMAPINFO info = bitmapInfo(width, height);
  void* bits = nullptr;
  GdiObject dib(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (dib.get() == nullptr || bits == nullptr) return;
  SelectedObject selectedBitmap(dc.get(), dib.get());
  SetBkMode(dc.get(), OPAQUE);
  SetBkColor(dc.get(), RGB(0, 0, 0));
  SetTextColor(dc.get(), RGB(255, 255, 255));
  TextOutA(dc.get(), x - left, y - top, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  const auto* pixels = static_cast<const Colour*>(bits);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      strip.at(left + column, top + row) =
          pixels[static_cast<std::size_t>(row) * width + column] & kWhite;
    }
  }
}

void ScrollTextWindow::draw(HDC dc, const PixelBuffer& frame) const {
  if (frame.empty()) return;
  const BITMAPINFO info = bitmapInfo(frame.width, frame.height);
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.width), static_cast<DWORD>(frame.height), 0,
                    0, 0, static_cast<UINT>(frame.height), frame.pixels.data(), &info,
                    DIB_RGB_COLORS);
}

void ScrollTextWindow::present(const PixelBuffer& frame) {
  if (window_ == nullptr) return;
  HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  draw(dc, frame);
  ReleaseDC(window_, dc);
}

void ScrollTextWindow::invalidate() {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

// --- messages ------------------------------------------------------------------------

LRESULT CALLBACK ScrollTextWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<ScrollTextWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<ScrollTextWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  // Nothing may unwind through the system's frames.
  try {
    return self->handleMessage(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT ScrollTextWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window_, &paint);
      const PixelBuffer& frame = scroller_.FrameImage();
      if (frame.empty()) {
        ::FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      } else {
        draw(dc, frame);
      }
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
      return TRUE;
    case WM_DESTROY:
      // The window went (its dialog closed under it): a run in progress ends.
      scroller_.StopScrolling();
      return 0;
    default:
      return DefWindowProcA(window_, message, wParam, lParam);
  }
}

}  // namespace orbelia::dialog::win32
