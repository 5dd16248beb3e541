// Window class registration with RAII.
#include "platform/win32/WindowClass.h"

#include "platform/win32/WindowBase.h"

#include <stdexcept>
#include <utility>

namespace orbelia::platform::win32 {

// Registers a window class and ties the registration to atom_: while it is non-zero, this object
// has to unregister the class. A move hands that duty on by zeroing the source's atom_, so the
// moved-from object's destructor does nothing.
WindowClass::WindowClass(HINSTANCE instance, const char* name, UINT style, HICON icon)
    : instance_(instance), name_(name) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = &WindowBase::windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  // No class cursor: WM_SETCURSOR chooses the arrow or nothing.
  windowClass.hCursor = nullptr;
  windowClass.lpszClassName = name_.c_str();
  atom_ = RegisterClassExA(&windowClass);
  if (atom_ == 0) throw std::runtime_error("RegisterClassExA failed for " + name_);
}

WindowClass::~WindowClass() { unregister(); }

WindowClass::WindowClass(WindowClass&& other) noexcept
    : instance_(other.instance_),
      name_(std::move(other.name_)),
      atom_(std::exchange(other.atom_, 0)) {}

WindowClass& WindowClass::operator=(WindowClass&& other) noexcept {
  if (this != &other) {
    // The class held so far must go before the next lines overwrite name_ and instance_, since
    // unregister() finds it by these two.
    unregister();
    instance_ = other.instance_;
    name_ = std::move(other.name_);
    atom_ = std::exchange(other.atom_, 0);
  }
  return *this;
}

void WindowClass::unregister() {
  if (atom_ != 0) UnregisterClassA(name_.c_str(), instance_);
  atom_ = 0;
}

}  // namespace orbelia::platform::win32
