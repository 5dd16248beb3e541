// Internal to the X11 backend: the X connection and what the loop, the forms, the timers
// and the OS services share through it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/X11DisplaySleep.h"
#include "platform/x11/X11Options.h"
#include "platform/x11/X11Timer.h"

namespace orbelia::platform::x11 {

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
  Atom netWmIconName;
  Atom netWmPid;
  Atom utf8String;
  Atom motifWmHints;
  Atom netWmState;
  Atom netWmStateAbove;
  Atom netWmStateFullscreen;
  Atom netWmStateMaximizedVert;
  Atom netWmStateMaximizedHorz;
  Atom netWmFullscreenMonitors;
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
  DisplaySleepWatch& displaySleep() { return displaySleep_; }

  // The window to draw inside of, from the options (0: none).
  Window embedTarget() const;

  void addForm(X11Form* form) { forms_.push_back(form); }
  void removeForm(X11Form* form);
  // Hands an event to the form it concerns.
  void dispatch(XEvent& event);

  // The application's title: the name the desktop shows for its iconified windows.
  const std::string& applicationTitle() const { return applicationTitle_; }
  void setApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }

  // The pointer display count: the cursor hides over the forms while it is negative.
  int cursorCount() const { return cursorCount_; }
  void changeCursorCount(int delta);

 private:
  DisplayConnection display_;
  X11Options options_;
  int screen_;
  Window root_;
  Atoms atoms_;
  DisplaySleepWatch displaySleep_;
  TimerQueue timers_;
  std::vector<X11Form*> forms_;
  std::string applicationTitle_;
  int cursorCount_ = 0;
};

// Whether `window` exists on the display (a BadWindow error just answers no).
bool windowExists(Display* display, Window window);

}  // namespace orbelia::platform::x11
