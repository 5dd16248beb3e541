// How the Linux program lives on the X display: the options the entry hands the X11 backend.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform::x11 {

// A zero field means the Windows saver's behaviour.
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

}  // namespace orbelia::platform::x11
