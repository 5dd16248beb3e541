// A registered window class, unregistered when destroyed. Its procedure is always
// WindowBase::windowProc: every window made from it is a WindowBase.
#pragma once

#include <windows.h>

#include <string>

namespace orbelia::platform::win32 {

class WindowClass {
 public:
  WindowClass(HINSTANCE instance, const char* name, UINT style, HICON icon);
  ~WindowClass();
  WindowClass(WindowClass&& other) noexcept;
  WindowClass& operator=(WindowClass&& other) noexcept;
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  const char* name() const { return name_.c_str(); }
  HINSTANCE instance() const { return instance_; }

 private:
  void unregister();
  HINSTANCE instance_ = nullptr;
  std::string name_;
  ATOM atom_ = 0;
};

}  // namespace orbelia::platform::win32
