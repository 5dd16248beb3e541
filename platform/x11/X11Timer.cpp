// The X11 backend's message timers and their queue.
#include "platform/x11/X11Timer.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "platform/HandlerGuard.h"

namespace orbelia::platform::x11 {

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

X11Timer::X11Timer(TimerQueue& queue) : queue_(queue) { queue_.add(this); }

X11Timer::~X11Timer() { queue_.remove(this); }

void X11Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) restart();
}

void X11Timer::setIntervalMs(std::uint32_t intervalMs) {
  // As with a Windows timer, a new interval starts a fresh countdown.
  intervalMs_ = intervalMs;
  restart();
}

void X11Timer::restart() { dueSeconds_ = monotonicSeconds() + intervalMs_ / 1000.0; }

void X11Timer::fire(double nowSeconds) {
  dueSeconds_ = nowSeconds + intervalMs_ / 1000.0;
  if (onTimer) callGuarded("timer", onTimer);
}

void TimerQueue::remove(X11Timer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

int TimerQueue::msUntilNextDue(double nowSeconds) const {
  double nearest = -1;
  for (const X11Timer* timer : timers_) {
    if (!timer->armed()) continue;
    const double wait = std::max(0.0, timer->dueSeconds() - nowSeconds);
    if (nearest < 0 || wait < nearest) nearest = wait;
  }
  if (nearest < 0) return -1;
  return static_cast<int>(std::ceil(nearest * 1000.0));
}

void TimerQueue::fireDue(double nowSeconds) {
  // A callback may destroy a timer (or create one): fire from a snapshot and skip any that
  // has left the queue meanwhile.
  std::vector<X11Timer*> due;
  for (X11Timer* timer : timers_) {
    if (timer->armed() && timer->dueSeconds() <= nowSeconds) due.push_back(timer);
  }
  for (X11Timer* timer : due) {
    const bool live = std::find(timers_.begin(), timers_.end(), timer) != timers_.end();
    if (live && timer->armed()) timer->fire(nowSeconds);
  }
}

}  // namespace orbelia::platform::x11
