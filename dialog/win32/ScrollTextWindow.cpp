// The scroller's window: painting, GDI text into the strip, the frame blit and the pump.
#include "dialog/win32/ScrollTextWindow.h"

#include <algorithm>

namespace orbelia::dialog::win32 {

using platform::win32::GdiObject;
using platform::win32::MemoryDc;
using platform::win32::SelectedObject;

// A PixelBuffer's pixels are what a 32-bit DIB holds.
static_assert(sizeof(Colour) == sizeof(platform::win32::DibPixel));

// Constructing makes no window. Until create() succeeds hwnd() is null, which setBounds, present
// and invalidate each test for. The window class is kept by reference, so it must outlive this
// object.
ScrollTextWindow::ScrollTextWindow(const platform::win32::WindowClass& windowClass)
    : WindowBase("scroller message"), windowClass_(windowClass) {}

// Done here rather than left to the base class: a WM_DESTROY sent at this point still reaches this
// class's handleMessage, which needs scroller_ alive.
ScrollTextWindow::~ScrollTextWindow() { destroyWindow(); }

// The window starts at (0, 0) of the parent with the scroller's current size. A setBounds call
// made earlier therefore fixes the size but not the place; call it again afterwards to position
// the window.
bool ScrollTextWindow::create(HWND parent, HWND dialog) {
  dialog_ = dialog;
  return createWindow(windowClass_, "", WS_CHILD | WS_VISIBLE, 0,
                      RECT{0, 0, scroller_.Width(), scroller_.Height()}, parent) != nullptr;
}

void ScrollTextWindow::setBounds(int left, int top, int width, int height) {
  // The scroller is resized before the window moves, so a repaint caused by the move already finds
  // the new size.
  scroller_.SetSize(width, height);
  if (hwnd() != nullptr) MoveWindow(hwnd(), left, top, width, height, TRUE);
}

// --- the surface ---------------------------------------------------------------------

std::uint32_t ScrollTextWindow::tickCountMs() { return GetTickCount(); }

void ScrollTextWindow::processMessages() {
  MSG message{};
  // The null window handle takes in messages for every window of this thread, so the rest of the
  // program stays alive during a run. Handlers can thus run in the middle of a scroll.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The end of the program was asked for: leave the quit for the loops outside.
      PostQuitMessage(static_cast<int>(message.wParam));
      // PeekMessage has already removed the quit, hence the repost. Returning at once matters:
      // another turn of the loop would fetch the reposted quit again, without end.
      scroller_.StopScrolling();
      return;
    }
    // A message dispatched earlier in this loop may have destroyed the dialog, so the handle is
    // tested each time. What IsDialogMessage handles is already dispatched and must not be
    // dispatched twice.
    if (dialog_ != nullptr && IsWindow(dialog_) && IsDialogMessageA(dialog_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void ScrollTextWindow::waitForMessages(std::uint32_t timeoutMs) {
  // With no handles to wait for, this ends on input or at the timeout. MWMO_INPUTAVAILABLE also
  // counts input that an earlier peek saw but left in the queue; without it the wait could sleep
  // although work is pending.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

GdiObject ScrollTextWindow::createFont(const ScrollFont& font) const {
  const std::string& face = font.name.empty() ? defaultFace_ : font.name;
  LOGFONTA logFont{};
  // A negative height asks GDI for the character height; a positive one would mean the cell
  // height, internal leading included, and give smaller letters.
  logFont.lfHeight = -fontPixelHeight(font.sizePt, ppi_);
  logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = font.italic ? TRUE : FALSE;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_TT_PRECIS;
  // Grey edges, not ClearType's coloured ones: the letters mix the two pictures bit by bit.
  logFont.lfQuality = ANTIALIASED_QUALITY;
  // Cuts a long face name to LF_FACESIZE - 1 characters and still ends it with a null.
  lstrcpynA(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
  return GdiObject(CreateFontIndirectA(&logFont));
}

// Measures in the default face, neither bold nor italic, so the result varies only with the size,
// the face and the pixels per inch. The extent's height belongs to the font, so any letter would
// do. Without a DC or font, the computed pixel height stands in.
int ScrollTextWindow::textHeight(int sizePt) {
  MemoryDc dc;
  const GdiObject font = createFont(ScrollFont{"", sizePt, false, false});
  if (dc.get() == nullptr || !font) return fontPixelHeight(sizePt, ppi_);
  // Declared after the DC and the font, so it is destroyed before them; a font must not be deleted
  // while selected in a DC.
  SelectedObject selected(dc.get(), font.get());
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), "W", 1, &extent);
  return extent.cy;
}

void ScrollTextWindow::textOut(PixelBuffer& strip, int x, int y, const std::string& text,
                               const ScrollFont& font) {
  MemoryDc dc;
  const GdiObject hfont = createFont(font);
  if (dc.get() == nullptr || !hfont) return;
  SelectedObject selectedFont(dc.get(), hfont.get());
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
  // Only the part of the text's box that lies on the strip is drawn.
  const int left = std::max(x, 0), top = std::max(y, 0);
  // With x = -10, a text 50 pixels wide and a strip 30 wide, left is 0 and right is min(40, 30) =
  // 30. The bitmap is then 30 wide and the text starts at x - left = -10 inside it.
  const int right = std::min(x + static_cast<int>(extent.cx), strip.width);
  const int bottom = std::min(y + static_cast<int>(extent.cy), strip.height);
  if (right <= left || bottom <= top) return;
  const int width = right - left, height = bottom - top;
  const platform::win32::Dib32 dib = platform::win32::createDib32(dc.get(), width, height);
  if (!dib) return;
  SelectedObject selectedBitmap(dc.get(), dib.bitmap.get());
  SetBkMode(dc.get(), OPAQUE);
  SetBkColor(dc.get(), RGB(0, 0, 0));
  SetTextColor(dc.get(), RGB(255, 255, 255));
  TextOutA(dc.get(), x - left, y - top, text.c_str(), static_cast<int>(text.size()));
  // GDI may batch its calls; the flush makes sure the text is in the bitmap before the pixels are
  // read directly.
  GdiFlush();
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Pixels are replaced, not blended, so the black background of the text's box overwrites
      // what the strip held there. Rows of 32-bit pixels need no padding, so width is also the row
      // stride.
      strip.at(left + column, top + row) =
          dib.pixels[static_cast<std::size_t>(row) * width + column] & kWhite;
    }
  }
}

void ScrollTextWindow::present(const PixelBuffer& frame) {
  if (hwnd() == nullptr || frame.empty()) return;
  // Draws straight to the window without waiting for WM_PAINT. onPaint later restores the picture
  // from the scroller's FrameImage() when the window is uncovered.
  const platform::win32::WindowDc dc(hwnd());
  if (!dc) return;
  platform::win32::drawPixels32(dc.get(), frame.pixels.data(), frame.width, frame.height);
}

void ScrollTextWindow::invalidate() {
  if (hwnd() != nullptr) InvalidateRect(hwnd(), nullptr, FALSE);
}

// --- messages ------------------------------------------------------------------------

LRESULT ScrollTextWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background as erased: onPaint draws over it, and erasing first would flicker
      // between frames.
      return 1;
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
      return TRUE;
    case WM_DESTROY:
      // The window went (its dialog closed under it): a run in progress ends.
      scroller_.StopScrolling();
      return 0;
    default:
      return defaultHandling(message, wParam, lParam);
  }
}

void ScrollTextWindow::onPaint() {
  const platform::win32::PaintDc dc(hwnd());
  const PixelBuffer& frame = scroller_.FrameImage();
  if (frame.empty()) {
    ::FillRect(dc.get(), &dc.area(), GetSysColorBrush(COLOR_BTNFACE));
  } else {
    platform::win32::drawPixels32(dc.get(), frame.pixels.data(), frame.width, frame.height);
  }
}

}  // namespace orbelia::dialog::win32
