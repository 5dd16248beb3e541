// The credits scroller as a Win32 child window: the surface of TScrollText. Text is drawn
// with GDI into the strip, finished frames are blitted, and the waits pump the dialog's
// messages (with its keyboard handling) and sleep in the message wait.
#pragma once

#include <windows.h>

#include "dialog/ScrollText.h"
#include "platform/Platform.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/WindowBase.h"
#include "platform/win32/WindowClass.h"

namespace orbelia::dialog::win32 {

class ScrollTextWindow final : public ScrollTextSurface, private platform::win32::WindowBase {
 public:
  explicit ScrollTextWindow(const platform::win32::WindowClass& windowClass);
  ~ScrollTextWindow() override;

  // Creates the window in parent; dialog is the top-level window whose keys the pump
  // translates (Enter, Esc, Tab). False when the window could not be made.
  bool create(HWND parent, HWND dialog);
  HWND handle() const { return hwnd(); }
  TScrollText& scroller() { return scroller_; }
  // Where the window sits in its parent, in pixels, and the pixels per inch it draws at.
  void setBounds(int left, int top, int width, int height);
  void setPixelsPerInch(int ppi) { ppi_ = ppi; }
  // The face lines are drawn in when a font names none.
  void setDefaultFace(const char* face) { defaultFace_ = face; }

  std::uint32_t tickCountMs() override;
  void processMessages() override;
  void waitForMessages(std::uint32_t timeoutMs) override;
  int pixelsPerInch() override { return ppi_; }
  int textHeight(int sizePt) override;
  void textOut(PixelBuffer& strip, int x, int y, const std::string& text,
               const ScrollFont& font) override;
  void present(const PixelBuffer& frame) override;
  void invalidate() override;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void onPaint();
  platform::win32::GdiObject createFont(const ScrollFont& font) const;

  const platform::win32::WindowClass& windowClass_;
  HWND dialog_ = nullptr;
  int ppi_ = int(platform::kDesignDpi);
  std::string defaultFace_ = "MS Shell Dlg";
  TScrollText scroller_{*this};
};

}  // namespace orbelia::dialog::win32
