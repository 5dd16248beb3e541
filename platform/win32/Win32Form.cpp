// The form's window: WindowBase hands each message to handleMessage, which dispatches it to a
// member.
#include "platform/win32/Win32Form.h"

#include "platform/HandlerGuard.h"
#include "platform/Monitors.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Monitors.h"

namespace orbelia::platform::win32 {
namespace {

HWND asHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

// Every monitor's pixels: the union of the monitors, else what Windows calls the virtual screen.
Rect desktopRect() {
  const Rect desktop = desktopBounds(enumerateMonitors());
  if (!desktop.empty()) return desktop;
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return Rect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
              top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

Win32Form::Win32Form(Win32Application& application, const WindowClass& windowClass)
    : WindowBase("window message"), application_(application), windowClass_(windowClass) {}

Win32Form::~Win32Form() {
  // The owner is going too: it has released what it made in the context.
  onContextEnding = nullptr;
  destroyNative();
}

// --- properties --------------------------------------------------------------------

void Win32Form::setCaption(const std::string& caption) {
  caption_ = caption;
  if (state_ == NativeState::alive) SetWindowTextA(hwnd(), caption_.c_str());
}

void Win32Form::setBounds(const Rect& bounds) {
  bounds_ = bounds;
  if (state_ == NativeState::alive) {
    MoveWindow(hwnd(), bounds.left, bounds.top, bounds.width(), bounds.height(), TRUE);
  }
}

Rect Win32Form::bounds() const {
  if (state_ != NativeState::alive) return bounds_;
  RECT rect{};
  GetWindowRect(hwnd(), &rect);
  // A child's bounds are in its parent's client coordinates.
  HWND parent = GetParent(hwnd());
  if (parent != nullptr && (GetWindowLongPtrA(hwnd(), GWL_STYLE) & WS_CHILD) != 0) {
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

Point Win32Form::clientSize() const {
  if (state_ == NativeState::alive) {
    RECT rect{};
    GetClientRect(hwnd(), &rect);
    return Point{rect.right - rect.left, rect.bottom - rect.top};
  }
  // Before the window exists: the bounds less the frame the style will give.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style(), FALSE, exStyle());
  return Point{bounds_.width() - (frame.right - frame.left),
               bounds_.height() - (frame.bottom - frame.top)};
}

void Win32Form::setBorderless(bool borderless) {
  borderless_ = borderless;
  applyFrame();
  coverDesktop();
}

void Win32Form::setStayOnTop(bool stayOnTop) {
  stayOnTop_ = stayOnTop;
  if (state_ == NativeState::alive && parent_ == 0) {
    SetWindowPos(hwnd(), stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Win32Form::setMaximized(bool maximized) {
  maximized_ = maximized;
  if (coversDesktop()) {
    coverDesktop();
  } else if (state_ == NativeState::alive && visible_ && parent_ == 0) {
    ShowWindow(hwnd(), maximized ? SW_MAXIMIZE : SW_RESTORE);
  }
}

void Win32Form::setVisible(bool visible) {
  visible_ = visible;
  if (visible) {
    showNative();
  } else if (state_ == NativeState::alive) {
    ShowWindow(hwnd(), SW_HIDE);
  }
}

void Win32Form::setParentWindow(WindowHandle parent) {
  parent_ = parent;
  if (state_ != NativeState::alive) return;
  SetParent(hwnd(), asHwnd(parent));
  applyFrame();
}

// --- native window -----------------------------------------------------------------

DWORD Win32Form::style() const {
  // GL must not draw over child or sibling windows.
  DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (parent_ != 0) {
    style |= WS_CHILD;
  } else if (borderless_) {
    style |= WS_POPUP;
  } else {
    style |= WS_OVERLAPPEDWINDOW;
  }
  return style;
}

DWORD Win32Form::exStyle() const { return stayOnTop_ && parent_ == 0 ? WS_EX_TOPMOST : 0; }

void Win32Form::applyFrame() {
  if (state_ != NativeState::alive) return;
  const LONG_PTR shown = GetWindowLongPtrA(hwnd(), GWL_STYLE) & (WS_VISIBLE | WS_MAXIMIZE);
  SetWindowLongPtrA(hwnd(), GWL_STYLE, static_cast<LONG_PTR>(style()) | shown);
  SetWindowLongPtrA(hwnd(), GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle()));
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Form::coverDesktop() {
  if (state_ != NativeState::alive || !coversDesktop()) return;
  if (IsZoomed(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  const Rect desktop = desktopRect();
  SetWindowPos(hwnd(), nullptr, desktop.left, desktop.top, desktop.width(), desktop.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Form::createNative() {
  if (state_ != NativeState::notCreated) return state_ == NativeState::alive;
  // The full-screen saver starts where it belongs, over every monitor.
  const Rect rect = coversDesktop() ? desktopRect() : bounds_;
  HWND window = createWindow(windowClass_, caption_.c_str(), style(), exStyle(),
                             RECT{rect.left, rect.top, rect.right, rect.bottom}, asHwnd(parent_));
  if (window == nullptr) {
    // Never try again: a parent that is not a window will not become one.
    state_ = NativeState::destroyed;
    return false;
  }
  return true;
}

void Win32Form::showNative() {
  if (!createNative()) return;
  if (IsWindowVisible(hwnd())) return;
  // Raised here rather than from WM_SHOWWINDOW, which SW_SHOWMAXIMIZED does not send. The
  // loop shows the form from outside any window procedure, so this is a boundary too.
  if (onShow) callGuarded("show", onShow);
  if (state_ != NativeState::alive) return;
  const bool maximize = maximized_ && parent_ == 0 && !coversDesktop();
  ShowWindow(hwnd(), maximize ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  if (parent_ == 0) SetForegroundWindow(hwnd());
  UpdateWindow(hwnd());
}

void Win32Form::destroyNative() {
  if (state_ != NativeState::alive) return;
  destroyingItself_ = true;
  destroyWindow();
  destroyingItself_ = false;
}

WindowHandle Win32Form::handle() {
  createNative();
  return state_ == NativeState::alive ? reinterpret_cast<WindowHandle>(hwnd()) : 0;
}

void Win32Form::sendClose() {
  if (state_ == NativeState::alive) {
    SendMessageA(hwnd(), WM_CLOSE, 0, 0);
  } else {
    application_.formDestroyed(*this);
  }
}

bool Win32Form::makeCurrent() {
  createNative();
  return state_ == NativeState::alive && glContext_.makeCurrent();
}

void Win32Form::swapBuffers() {
  if (state_ == NativeState::alive) glContext_.swapBuffers();
}

// --- messages ----------------------------------------------------------------------

LRESULT Win32Form::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      state_ = NativeState::alive;
      break;
    case WM_NCDESTROY:
      state_ = NativeState::destroyed;
      break;
    case WM_CREATE:
      glContext_ = GlContext(hwnd());
      displayPower_ = DisplayPowerNotification(hwnd());
      return 0;
    case WM_POWERBROADCAST:
      if (const std::optional<bool> on = displayOnFrom(wParam, lParam)) {
        displayOn_ = *on;
        return TRUE;
      }
      break;
    case WM_CHAR:
      if (onKeyPress) {
        char key = static_cast<char>(wParam);
        onKeyPress(key);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (onMouseMove) {
        onMouseMove(ShiftState::none, static_cast<short>(LOWORD(lParam)),
                    static_cast<short>(HIWORD(lParam)));
      }
      return 0;
    case WM_SIZE:
      if (onResize) onResize();
      return 0;
    case WM_SETCURSOR:
      if (onSetCursor(lParam)) return TRUE;
      break;
    case WM_GETMINMAXINFO:
      return onGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      // A monitor came, went, moved or was rescaled. The suggested rectangle of WM_DPICHANGED
      // is for windows on one monitor: the saver keeps covering them all instead.
      return handleDisplayChange();
    case WM_ERASEBKGND:
      // Every pixel is drawn by GL; erasing first would only flicker.
      return 1;
    case WM_PAINT: {
      // Frames come from the idle loop; just validate.
      PAINTSTRUCT paint{};
      BeginPaint(hwnd(), &paint);
      EndPaint(hwnd(), &paint);
      return 0;
    }
    case WM_CLOSE:
      destroyNative();
      return 0;
    case WM_DESTROY:
      return onDestroy();
    default:
      break;
  }
  return defaultHandling(message, wParam, lParam);
}

LRESULT Win32Form::onDestroy() {
  // The window still exists during WM_DESTROY, even when its parent is going: the context
  // can be made current once more for what was made in it to be deleted.
  if (glContext_.valid() && onContextEnding) {
    const bool current = glContext_.makeCurrent();
    callGuarded("context ending", [&] { onContextEnding(current); });
  }
  glContext_ = GlContext();
  displayPower_ = DisplayPowerNotification();
  visible_ = false;
  // The preview host destroyed its window and ours with it. The application ends whatever
  // the handler does.
  if (!destroyingItself_ && parent_ != 0 && onDestroyedByParent) {
    callGuarded("parent destroyed", onDestroyedByParent);
  }
  application_.formDestroyed(*this);
  return 0;
}

LRESULT Win32Form::onGetMinMaxInfo(MINMAXINFO& info) const {
  if (coversDesktop()) {
    // No smaller limit than the whole desktop, however far it reaches beyond one monitor.
    const Rect desktop = desktopRect();
    info.ptMaxPosition = POINT{desktop.left, desktop.top};
    info.ptMaxSize = POINT{desktop.width(), desktop.height()};
    info.ptMaxTrackSize = info.ptMaxSize;
  }
  return 0;
}

LRESULT Win32Form::handleDisplayChange() {
  coverDesktop();
  if (onDisplayChange) onDisplayChange();
  return 0;
}

bool Win32Form::onSetCursor(LPARAM lParam) const {
  if (LOWORD(lParam) != HTCLIENT) return false;
  SetCursor(cursorHidden_ ? nullptr : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  return true;
}

}  // namespace orbelia::platform::win32
