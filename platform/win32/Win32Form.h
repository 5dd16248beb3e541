// The main form as a Win32 window with its WGL context. Properties are recorded until
// the native window is made on first use, then applied to it directly.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/DisplayPower.h"
#include "platform/win32/GlContext.h"
#include "platform/win32/WindowBase.h"
#include "platform/win32/WindowClass.h"

#include <windows.h>

#include <string>

namespace orbelia::platform::win32 {

class Win32Application;

class Win32Form final : public Form, private WindowBase {
 public:
  // The class must have CS_OWNDC.
  Win32Form(Win32Application& application, const WindowClass& windowClass);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  void setCaption(const std::string& caption) override;
  std::string caption() const override { return caption_; }
  void setBounds(const Rect& bounds) override;
  Rect bounds() const override;
  Point clientSize() const override;
  void setBorderless(bool borderless) override;
  void setStayOnTop(bool stayOnTop) override;
  void setMaximized(bool maximized) override;
  bool coversDesktop() const override { return maximized_ && borderless_ && parent_ == 0; }
  void setVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void setParentWindow(WindowHandle parent) override;
  void setCursorHidden(bool hidden) override { cursorHidden_ = hidden; }
  void setKeyPreview(bool keyPreview) override { keyPreview_ = keyPreview; }

  WindowHandle handle() override;
  void sendClose() override;
  bool makeCurrent() override;
  void swapBuffers() override;
  bool displayAwake() override { return displayOn_; }

 private:
  enum class NativeState { notCreated, alive, destroyed };

  bool createNative();
  DWORD style() const;
  DWORD exStyle() const;
  void applyFrame();
  // The full-screen saver's window spans every monitor, not Windows' maximised state, which
  // fills one monitor only.
  void coverDesktop();
  void showNative();
  void destroyNative();

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT onDestroy();
  LRESULT onGetMinMaxInfo(MINMAXINFO& info) const;
  LRESULT handleDisplayChange();
  bool onSetCursor(LPARAM lParam) const;

  Win32Application& application_;
  const WindowClass& windowClass_;
  NativeState state_ = NativeState::notCreated;
  GlContext glContext_;
  DisplayPowerNotification displayPower_;
  bool displayOn_ = true;
  // True while this object itself destroys the window (close, destructor).
  bool destroyingItself_ = false;

  std::string caption_;
  Rect bounds_{0, 0, 640, 480};
  bool borderless_ = false;
  bool stayOnTop_ = false;
  bool maximized_ = false;
  bool visible_ = false;
  WindowHandle parent_ = 0;
  bool cursorHidden_ = false;
  bool keyPreview_ = false;
};

}  // namespace orbelia::platform::win32
