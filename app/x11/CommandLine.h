// The Linux program's command line (XScreenSaver's conventions) turned into the Windows-style
// arguments the mode dispatch reads and the X11 backend's settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/x11/X11Options.h"

namespace orbelia::app::x11 {

struct LaunchRequest {
  enum class Action { run, showHelp, fail };
  Action action = Action::run;
  platform::x11::X11Options options;
  std::string error;  // for Action::fail: what was wrong, one line
};

// `xscreensaverWindow` is $XSCREENSAVER_WINDOW, or null when it is not set.
LaunchRequest parseCommandLine(const std::vector<std::string>& arguments,
                               const char* xscreensaverWindow);

// A window id as XScreenSaver and xwininfo print it: decimal or 0x hex; 0 is no window.
std::optional<unsigned long> parseWindowId(const std::string& text);

std::string usageText();

}  // namespace orbelia::app::x11
