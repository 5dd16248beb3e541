// The credits scroller as a Win32 child window: the surface of TScrollText. Text is drawn
// with GDI into the strip, finished frames are blitted, and the waits pump the dialog's
// messages (with its keyboard handling) and sleep in the message wait.
#pragma once

#include <windows.h>

#include "dialog/ScrollText.h"

namespace orbelia::dialog::win32 {

class ScrollTextWindow final : public ScrollTextSurface {
 public:
  // The window class must have been registered with ScrollTextWindow::windowProc.
  ScrollTextWindow(HINSTANCE instance, const char* className);
  ~ScrollTextWindow() override;
  ScrollTextWindow(const ScrollTextWindow&) = delete;
  ScrollTextWindow& operator=(const ScrollTextWindow&) = delete;

  // Creates the window in parent; dialog is the top-level window whose keys the pump
  // translates (Enter, Esc, Tab). False when the window could not be made.
  bool create(HWND parent, HWND dialog);
  HWND handle() const { return window_; }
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

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void draw(HDC dc, const PixelBuffer& frame) const;
  HFONT createFont(const ScrollFont& font) const;

  HINSTANCE instance_;
  const char* className_;
  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  int ppi_ = 96;
  std::string defaultFace_ = "MS Shell Dlg";
  TScrollText scroller_{*this};
};

}  // namespace orbelia::dialog::win32
