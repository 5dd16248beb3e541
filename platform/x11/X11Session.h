// Internal to the X11 backend: the X connection and what the loop, the forms, the timers
// and the OS services share through it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

namespace orbelia::platform::x11 {

// Seconds on CLOCK_MONOTONIC: never jumps with the wall clock.
double monotonicSeconds();

// Runs an event handler of the program; an exception it throws stops at this boundary, is
// reported on stderr and does not end the loop.
void callHandler(const char* what, const std::function<void()>& handler) noexcept;

// Owns the X connection.
class DisplayConnection {
 public:
  explicit DisplayConnection(Display* display) : display_(display) {}
  ~DisplayConnection() {
    if (display_) XCloseDisplay(display_);
  }
  DisplayConnection(DisplayConnection&& other) noexcept : display_(other.display_) {
    other.display_ = nullptr;
  }
  DisplayConnection& operator=(DisplayConnection&&) = delete;
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

struct Atoms {
  explicit Atoms(Display* display);
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom netWmName;
  Atom netWmPid;
  Atom utf8String;
  Atom motifWmHints;
  Atom netWmState;
  Atom netWmStateAbove;
  Atom netWmStateFullscreen;
  Atom netWmStateMaximizedVert;
  Atom netWmStateMaximizedHorz;
};

class TimerQueue;

// A message timer: fires from the loop once each interval while enabled; a late tick is
// not repeated to catch up (as Windows' WM_TIMER).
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

class X11Form;

// What the backend's parts share: the connection, the options, the live forms and timers.
class X11Session {
 public:
  X11Session(DisplayConnection display, X11Options options);

  Display* display() const { return display_.get(); }
  int screen() const { return screen_; }
  Window root() const { return root_; }
  const X11Options& options() const { return options_; }
  const Atoms& atoms() const { return atoms_; }
  TimerQueue& timers() { return timers_; }

  // The window to draw inside of, from the options (0: none).
  Window embedTarget() const;

  void addForm(X11Form* form) { forms_.push_back(form); }
  void removeForm(X11Form* form);
  // Hands an event to the form it concerns.
  void dispatch(XEvent& event);

  // The pointer display count: the cursor hides over the forms while it is negative.
  int cursorCount() const { return cursorCount_; }
  void changeCursorCount(int delta);

 private:
  DisplayConnection display_;
  X11Options options_;
  int screen_;
  Window root_;
  Atoms atoms_;
  TimerQueue timers_;
  std::vector<X11Form*> forms_;
  int cursorCount_ = 0;
};

// Whether `window` exists on the display (a BadWindow error just answers no).
bool windowExists(Display* display, Window window);

}  // namespace orbelia::platform::x11
