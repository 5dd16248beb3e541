// The X11/GLX backend of the platform layer: one X connection serving the application loop,
// the form's GL window, message timers, the settings file and the OS services.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform::x11 {

// How the program lives on the X display. A zero field means the Windows saver's behaviour.
struct X11Options {
  // The Windows-style arguments the mode dispatch reads ({"/s"}, {"/p", "1234"}).
  std::vector<std::string> arguments;
  // Draw inside this foreign window, filling it and following its size (XScreenSaver's
  // window); the program ends when that window goes. 0: a window of the program's own.
  WindowHandle embedIn = 0;
  // Draw inside the root window (as `embedIn`, for `-root` without XScreenSaver).
  bool embedInRoot = false;
  // A window on the desktop: requests for topmost, maximised and borderless are ignored.
  bool ignoreWindowStyle = false;
  // The pointer is not watched: cursorPos answers a constant, so moving it ends nothing.
  bool ignorePointer = false;
  // The pointer display count is left alone: the cursor never hides by showCursor.
  bool leaveCursorAlone = false;
  // Where settings.ini lives; empty: $XDG_CONFIG_HOME/orbelia or $HOME/.config/orbelia.
  std::string settingsDirectory;
  // The X display to open; empty: $DISPLAY.
  std::string displayName;
};

class X11Backend {
 public:
  // Opens the display and installs the signal self-pipe; null with `error` set on failure.
  static std::unique_ptr<X11Backend> open(X11Options options, std::string& error);
  virtual ~X11Backend() = default;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  virtual Platform& platform() = 0;

 protected:
  X11Backend() = default;
};

}  // namespace orbelia::platform::x11
