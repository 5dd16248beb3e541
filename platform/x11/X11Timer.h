// Internal to the X11 backend: message timers that fire from the loop, and the queue the
// loop asks when to wake for them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform::x11 {

// Seconds on CLOCK_MONOTONIC: never jumps with the wall clock.
double monotonicSeconds();

class TimerQueue;

// Fires from the loop once each interval while enabled; a late tick is not repeated to catch
// up (as Windows' WM_TIMER).
class X11Timer final : public Timer {
 public:
  explicit X11Timer(TimerQueue& queue);
  ~X11Timer() override;
  X11Timer(const X11Timer&) = delete;
  X11Timer& operator=(const X11Timer&) = delete;

  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  void setIntervalMs(std::uint32_t intervalMs) override;
  std::uint32_t intervalMs() const override { return intervalMs_; }

  // An interval of 0 never fires.
  bool armed() const { return enabled_ && intervalMs_ > 0; }
  double dueSeconds() const { return dueSeconds_; }
  void fire(double nowSeconds);

 private:
  void restart();

  TimerQueue& queue_;
  bool enabled_ = false;
  std::uint32_t intervalMs_ = 1000;
  double dueSeconds_ = 0;
};

class TimerQueue {
 public:
  void add(X11Timer* timer) { timers_.push_back(timer); }
  void remove(X11Timer* timer);
  // Milliseconds until the nearest armed timer is due (0 when overdue), or -1 when none is.
  int msUntilNextDue(double nowSeconds) const;
  // Fires every armed timer that is due; a callback may create or destroy timers.
  void fireDue(double nowSeconds);

 private:
  std::vector<X11Timer*> timers_;
};

}  // namespace orbelia::platform::x11
