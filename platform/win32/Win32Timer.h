// Message timers: SetTimer on one hidden message-only window, whose procedure maps the
// timer id back to its Win32Timer.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/WindowBase.h"
#include "platform/win32/WindowClass.h"

#include <windows.h>

#include <cstdint>
#include <map>

namespace orbelia::platform::win32 {

class Win32Timer;

class TimerHost final : private WindowBase {
 public:
  explicit TimerHost(const WindowClass& windowClass);
  ~TimerHost() override;

  UINT_PTR add(Win32Timer& timer);
  void remove(UINT_PTR id);
  // (Re)starts the system timer; SetTimer with a live id just changes its interval.
  bool start(UINT_PTR id, std::uint32_t intervalMs);
  void stop(UINT_PTR id);

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void onTimer(UINT_PTR id);
  std::map<UINT_PTR, Win32Timer*> timers_;
  UINT_PTR nextId_ = 1;
};

class Win32Timer final : public Timer {
 public:
  explicit Win32Timer(TimerHost& host);
  ~Win32Timer() override;
  Win32Timer(const Win32Timer&) = delete;
  Win32Timer& operator=(const Win32Timer&) = delete;

  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  void setIntervalMs(std::uint32_t intervalMs) override;
  std::uint32_t intervalMs() const override { return intervalMs_; }

  // One tick, from the host's window procedure.
  void fire();

 private:
  void update();
  TimerHost& host_;
  UINT_PTR id_;
  bool enabled_ = false;
  // The toolkit's default interval; 0 keeps the timer from ticking.
  std::uint32_t intervalMs_ = 1000;
};

}  // namespace orbelia::platform::win32
