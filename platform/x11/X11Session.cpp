// The shared X connection: atoms, message timers, event routing and the cursor count.
#include "platform/x11/X11Session.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/x11/X11Form.h"

namespace orbelia::platform::x11 {

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void callHandler(const char* what, const std::function<void()>& handler) noexcept {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orbelia: %s failed: %s\n", what, error.what());
  } catch (...) {
    std::fprintf(stderr, "orbelia: %s failed\n", what);
  }
}

Atoms::Atoms(Display* display)
    : wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      netWmName(XInternAtom(display, "_NET_WM_NAME", False)),
      netWmPid(XInternAtom(display, "_NET_WM_PID", False)),
      utf8String(XInternAtom(display, "UTF8_STRING", False)),
      motifWmHints(XInternAtom(display, "_MOTIF_WM_HINTS", False)),
      netWmState(XInternAtom(display, "_NET_WM_STATE", False)),
      netWmStateAbove(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)),
      netWmStateFullscreen(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)),
      netWmStateMaximizedVert(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
      netWmStateMaximizedHorz(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)) {}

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
  callHandler("timer", onTimer);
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

X11Session::X11Session(DisplayConnection display, X11Options options)
    : display_(std::move(display)),
      options_(std::move(options)),
      screen_(DefaultScreen(display_.get())),
      root_(RootWindow(display_.get(), screen_)),
      atoms_(display_.get()) {}

Window X11Session::embedTarget() const {
  if (options_.embedIn != 0) return static_cast<Window>(options_.embedIn);
  if (options_.embedInRoot) return root_;
  return 0;
}

void X11Session::removeForm(X11Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

void X11Session::dispatch(XEvent& event) {
  // A handler may destroy a form: route from a snapshot of the live ones.
  const auto forms = forms_;
  for (X11Form* form : forms) {
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) continue;
    if (form->concerns(event)) form->handleEvent(event);
  }
}

void X11Session::changeCursorCount(int delta) {
  cursorCount_ += delta;
  for (X11Form* form : forms_) form->applyCursor();
}

bool windowExists(Display* display, Window window) {
  if (window == 0) return false;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

}  // namespace orbelia::platform::x11
