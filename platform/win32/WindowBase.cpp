// The static window and dialog procedures: attach the object on the first message that carries
// it, dispatch through callGuarded, detach on the last message.
#include "platform/win32/WindowBase.h"

#include "platform/HandlerGuard.h"
#include "platform/win32/WindowClass.h"

namespace orbelia::platform::win32 {
namespace {

// Whether `window` is still a window that carries `object` in `slot`; a handle may be reused
// once its window has gone.
bool stillCarries(HWND window, int slot, const void* object) {
  return window != nullptr && IsWindow(window) &&
         reinterpret_cast<const void*>(GetWindowLongPtrA(window, slot)) == object;
}

}  // namespace

// --- windows ---------------------------------------------------------------------------

WindowBase::~WindowBase() {
  // The derived object has gone: the messages of the window's end go to the default handling.
  if (stillCarries(window_, GWLP_USERDATA, this)) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

HWND WindowBase::createWindow(const WindowClass& windowClass, const char* title, DWORD style,
                              DWORD exStyle, const RECT& bounds, HWND parent) {
  return CreateWindowExA(exStyle, windowClass.name(), title, style, bounds.left, bounds.top,
                         bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                         windowClass.instance(), this);
}

void WindowBase::destroyWindow() {
  // WM_NCDESTROY clears window_.
  if (stillCarries(window_, GWLP_USERDATA, this)) DestroyWindow(window_);
  window_ = nullptr;
}

LRESULT CALLBACK WindowBase::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self != nullptr) self->window_ = window;
  }
  auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  LRESULT result = 0;
  const bool handled =
      callGuarded(self->what_, [&] { result = self->handleMessage(message, wParam, lParam); });
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  // A handler that failed leaves the message to the default handling.
  return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

// --- dialogs ---------------------------------------------------------------------------

DialogBase::~DialogBase() {
  if (stillCarries(dialog_, DWLP_USER, this)) {
    SetWindowLongPtrA(dialog_, DWLP_USER, 0);
    DestroyWindow(dialog_);
  }
}

INT_PTR DialogBase::runModal(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND owner) {
  return DialogBoxIndirectParamA(instance, &dialogTemplate, owner, &DialogBase::dialogProc,
                                 reinterpret_cast<LPARAM>(this));
}

HWND DialogBase::createChild(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND parent) {
  return CreateDialogIndirectParamA(instance, &dialogTemplate, parent, &DialogBase::dialogProc,
                                    reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK DialogBase::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogBase*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    if (self != nullptr) self->dialog_ = dialog;
  }
  auto* self = reinterpret_cast<DialogBase*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  INT_PTR result = FALSE;
  const bool handled =
      callGuarded(self->what_, [&] { result = self->handleMessage(message, wParam, lParam); });
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    self->dialog_ = nullptr;
  }
  return handled ? result : FALSE;
}

}  // namespace orbelia::platform::win32
