// The shared X connection: atoms, event routing and the cursor count.
#include "platform/x11/X11Session.h"

#include <algorithm>

#include "platform/x11/X11Form.h"

namespace orbelia::platform::x11 {

// Passing False as only_if_exists makes the server create any name it lacks, so a missing window
// manager does not leave these as None.
Atoms::Atoms(Display* display)
    : wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      netWmName(XInternAtom(display, "_NET_WM_NAME", False)),
      netWmIconName(XInternAtom(display, "_NET_WM_ICON_NAME", False)),
      netWmPid(XInternAtom(display, "_NET_WM_PID", False)),
      utf8String(XInternAtom(display, "UTF8_STRING", False)),
      motifWmHints(XInternAtom(display, "_MOTIF_WM_HINTS", False)),
      netWmState(XInternAtom(display, "_NET_WM_STATE", False)),
      netWmStateAbove(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)),
      netWmStateFullscreen(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)),
      netWmStateMaximizedVert(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
      netWmStateMaximizedHorz(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
      netWmFullscreenMonitors(XInternAtom(display, "_NET_WM_FULLSCREEN_MONITORS", False)) {}

// Members initialise in declaration order, so display_ must stay first: the later ones read the
// connection from it, the parameter having been moved from. Destruction runs in reverse, closing
// the connection last.
X11Session::X11Session(DisplayConnection display, X11Options options)
    : display_(std::move(display)),
      options_(std::move(options)),
      screen_(DefaultScreen(display_.get())),
      root_(RootWindow(display_.get(), screen_)),
      atoms_(display_.get()),
      displaySleep_(display_.get(), root_) {}

Window X11Session::embedTarget() const {
  // A foreign window wins when embedInRoot is set as well.
  if (options_.embedIn != 0) return static_cast<Window>(options_.embedIn);
  if (options_.embedInRoot) return root_;
  return 0;
}

void X11Session::removeForm(X11Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

void X11Session::dispatch(XEvent& event) {
  // An event the sleep watch claims reaches no form.
  if (displaySleep_.handleEvent(event)) return;
  // A handler may destroy a form: route from a snapshot of the live ones.
  const auto forms = forms_;
  for (X11Form* form : forms) {
    // Compares addresses only, so a pointer to a destroyed form is never dereferenced. A form
    // added meanwhile misses this event.
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) continue;
    if (form->concerns(event)) form->handleEvent(event);
  }
}

void X11Session::changeCursorCount(int delta) {
  cursorCount_ += delta;
  // Walks the live list, so applyCursor must not add or remove forms. From 0, a delta of -1 hides
  // the cursor and +1 shows it again.
  for (X11Form* form : forms_) form->applyCursor();
}

bool windowExists(Display* display, Window window) {
  if (window == 0) return false;
  XWindowAttributes attributes{};
  // Answering false for a vanished window needs an X error handler that returns; Xlib's default
  // one exits the process.
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

}  // namespace orbelia::platform::x11
