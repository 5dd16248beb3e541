// The Linux program's command line (XScreenSaver's conventions) turned into the Windows-style
// arguments the mode dispatch reads, the X11 backend's settings and the settings of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "form/SScene.h"
#include "form/Settings.h"
#include "platform/x11/X11Options.h"

namespace orbelia::app::x11 {

// What the options decide for the form: how it paces and what it shows in this run.
struct RunSettings {
  // From one frame to the next; none: the frame-rate setting and the machine decide.
  std::optional<std::uint32_t> delayUs;
  bool showFrameRate = false;
  form::SettingsOverrides overrides;  // shown in this run, never stored
  // -at: the simulated clock's first moment, in seconds since 1970 (UTC), instead of now.
  std::optional<double> startUnixSeconds;
};

struct LaunchRequest {
  enum class Action { run, showHelp, showVersion, printEphemeris, fail };
  Action action = Action::run;
  platform::x11::X11Options options;
  RunSettings run;
  std::string error;                // for Action::fail: what was wrong, one line
  double ephemerisUnixSeconds = 0;  // for Action::printEphemeris: the moment, UTC
};

// `xscreensaverWindow` is $XSCREENSAVER_WINDOW, or null when it is not set.
LaunchRequest parseCommandLine(const std::vector<std::string>& arguments,
                               const char* xscreensaverWindow);

// A window id as XScreenSaver and xwininfo print it: decimal or 0x hex; 0 is no window.
std::optional<unsigned long> parseWindowId(const std::string& text);

std::string usageText();
// What --version prints: the program's name and the project version, one line.
std::string versionText();

// One row of the options table, for the checks that hold XScreenSaver's settings dialog
// (orbelia.xml) and the manual page to it.
struct OptionDescription {
  enum class Kind {
    mode,    // how and where to draw; `-root` is XScreenSaver's, the rest for a user
    toggle,  // `-name` switches on, `-no-name` off
    number,  // `-name N`, N from `low` to `high`
    moment,  // `-name TIME`, a moment in ISO 8601 UTC
    choice,  // `-name WORD`, WORD one of `choices`
  };
  std::string name;  // with one leading hyphen, as XScreenSaver writes options
  Kind kind = Kind::mode;
  bool wholeNumber = false;  // numbers: only whole numbers are taken
  double low = 0, high = 0;
  // What the program does without the option: a number's value; a toggle's 1 (on) or 0; a
  // choice's position in `choices`.
  double defaultValue = 0;
  std::vector<std::string> choices = {};  // choices: the words it takes
};
std::vector<OptionDescription> describeOptions();

}  // namespace orbelia::app::x11
