// Message timers over SetTimer/KillTimer.
#include "platform/win32/Win32Timer.h"

#include "platform/HandlerGuard.h"

#include <functional>
#include <stdexcept>

namespace orbelia::platform::win32 {

TimerHost::TimerHost(const WindowClass& windowClass) {
  window_ = CreateWindowExA(0, windowClass.name(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.instance(), this);
  if (window_ == nullptr) throw std::runtime_error("cannot create the timer window");
}

TimerHost::~TimerHost() {
  if (window_ != nullptr) DestroyWindow(window_);
}

UINT_PTR TimerHost::add(Win32Timer& timer) {
  const UINT_PTR id = nextId_++;
  timers_[id] = &timer;
  return id;
}

void TimerHost::remove(UINT_PTR id) {
  stop(id);
  timers_.erase(id);
}

bool TimerHost::start(UINT_PTR id, std::uint32_t intervalMs) {
  return SetTimer(window_, id, intervalMs, nullptr) != 0;
}

void TimerHost::stop(UINT_PTR id) { KillTimer(window_, id); }

void TimerHost::onTimer(UINT_PTR id) {
  // A tick already queued for a timer that has gone since is dropped.
  const auto found = timers_.find(id);
  if (found != timers_.end()) found->second->fire();
}

LRESULT CALLBACK TimerHost::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<TimerHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_TIMER && host != nullptr) {
    callGuarded("timer", [&] { host->onTimer(wParam); });
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

Win32Timer::Win32Timer(TimerHost& host) : host_(host), id_(host.add(*this)) {}

Win32Timer::~Win32Timer() { host_.remove(id_); }

void Win32Timer::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void Win32Timer::setIntervalMs(std::uint32_t intervalMs) {
  intervalMs_ = intervalMs;
  update();
}

void Win32Timer::update() {
  if (enabled_ && intervalMs_ > 0) {
    host_.start(id_, intervalMs_);
  } else {
    host_.stop(id_);
  }
}

void Win32Timer::fire() {
  if (!enabled_) return;
  // The handler may destroy this timer (closing the form), so it runs from a copy.
  const std::function<void()> handler = onTimer;
  if (handler) handler();
}

}  // namespace orbelia::platform::win32
