// The one way a Win32 window or dialog of ours meets its C++ object: the static procedure
// finds the object again from the pointer passed at creation and hands it each message
// through callGuarded, so an exception is reported and never unwinds through the system.
#pragma once

#include <windows.h>

namespace orbelia::platform::win32 {

class WindowClass;

// A window made from a WindowClass (which always registers WindowBase::windowProc).
class WindowBase {
 public:
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // Null before creation and once the window has gone.
  HWND hwnd() const { return window_; }

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // what: names the handler in a failure report ("window message", "timer").
  explicit WindowBase(const char* what) : what_(what) {}
  // Destroys a window that is still there, without calling its handler any more: a derived
  // class that wants its WM_DESTROY calls destroyWindow() in its own destructor.
  virtual ~WindowBase();

  // CreateWindowExA with this object as the creation parameter; null when it failed.
  HWND createWindow(const WindowClass& windowClass, const char* title, DWORD style, DWORD exStyle,
                    const RECT& bounds, HWND parent);
  void destroyWindow();

  // Every message, WM_NCCREATE and WM_NCDESTROY included; what it does not handle it
  // passes to defaultHandling().
  virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window_, message, wParam, lParam);
  }

 private:
  const char* what_;
  HWND window_ = nullptr;
};

// A dialog, modal or a child page, made from an in-memory template.
class DialogBase {
 public:
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  HWND hwnd() const { return dialog_; }

  static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  explicit DialogBase(const char* what) : what_(what) {}
  virtual ~DialogBase();

  // DialogBoxIndirectParamA: returns when the dialog ends, with EndDialog's result (-1 when
  // the dialog could not be made).
  INT_PTR runModal(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND owner);
  // CreateDialogIndirectParamA, for a page inside parent; null when it failed.
  HWND createChild(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND parent);

  // A dialog procedure's answer: TRUE for handled, FALSE for the dialog's default handling,
  // or the value that a message such as WM_INITDIALOG asks for.
  virtual INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  const char* what_;
  HWND dialog_ = nullptr;
};

}  // namespace orbelia::platform::win32
