// Message timers over SetTimer/KillTimer.
#include "platform/win32/Win32Timer.h"

#include <functional>
#include <stdexcept>

namespace orbelia::platform::win32 {

TimerHost::TimerHost(const WindowClass& windowClass) : WindowBase("timer") {
  if (createWindow(windowClass, "", 0, 0, RECT{}, HWND_MESSAGE) == nullptr) {
    throw std::runtime_error("cannot create the timer window");
  }
}

TimerHost::~TimerHost() { destroyWindow(); }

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
  return SetTimer(hwnd(), id, intervalMs, nullptr) != 0;
}

void TimerHost::stop(UINT_PTR id) { KillTimer(hwnd(), id); }

void TimerHost::onTimer(UINT_PTR id) {
  // A tick already queued for a timer that has gone since is dropped.
  const auto found = timers_.find(id);
  if (found != timers_.end()) found->second->fire();
}

LRESULT TimerHost::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER) return defaultHandling(message, wParam, lParam);
  onTimer(wParam);
  return 0;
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
