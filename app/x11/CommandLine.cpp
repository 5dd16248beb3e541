// The options table of the Linux program and its translation into a launch request.
#include "app/x11/CommandLine.h"

#include <charconv>
#include <string_view>

namespace orbelia::app::x11 {
namespace {

enum class Mode { desktopWindow, embedRoot, embedWindow, fullScreen, preview, help };

struct OptionRow {
  const char* name;  // also accepted with a second leading hyphen
  Mode mode;
  bool takesWindowId;
  const char* help;
};

constexpr OptionRow kOptions[] = {
    {"-window", Mode::desktopWindow, false, "a window on the desktop (the default)"},
    {"-root", Mode::embedRoot, false, "draw in $XSCREENSAVER_WINDOW, or else on the root window"},
    {"-window-id", Mode::embedWindow, true, "draw inside the window ID (decimal or 0x hex)"},
    {"-fullscreen", Mode::fullScreen, false,
     "a full-screen saver of its own: pointer movement or a key ends it"},
    {"-preview", Mode::preview, true, "the small preview inside the window ID"},
    {"-help", Mode::help, false, "show this text"},
};

const OptionRow* findOption(std::string_view argument) {
  if (argument == "-h") argument = "-help";
  if (argument.size() > 2 && argument.substr(0, 2) == "--") argument.remove_prefix(1);
  for (const OptionRow& row : kOptions) {
    if (argument == row.name) return &row;
  }
  return nullptr;
}

LaunchRequest failure(std::string error) {
  LaunchRequest request;
  request.action = LaunchRequest::Action::fail;
  request.error = std::move(error);
  return request;
}

}  // namespace

std::optional<unsigned long> parseWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  unsigned long value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || ec != std::errc() || ptr != end || value == 0) return std::nullopt;
  return value;
}

LaunchRequest parseCommandLine(const std::vector<std::string>& arguments,
                               const char* xscreensaverWindow) {
  Mode mode = Mode::desktopWindow;
  bool modeGiven = false;
  unsigned long windowId = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const OptionRow* option = findOption(arguments[i]);
    if (!option) return failure("unknown option '" + arguments[i] + "'");
    if (option->takesWindowId) {
      if (i + 1 >= arguments.size()) {
        return failure(std::string("option '") + arguments[i] + "' needs a window id");
      }
      const auto id = parseWindowId(arguments[++i]);
      if (!id) return failure("'" + arguments[i] + "' is not a window id");
      windowId = *id;
    }
    // As with XScreenSaver's hacks, the last of several modes counts.
    mode = option->mode;
    modeGiven = mode != Mode::embedRoot;
  }

  LaunchRequest request;
  auto& options = request.options;
  // XScreenSaver names its window in the environment and passes -root (or nothing).
  if (!modeGiven && xscreensaverWindow && xscreensaverWindow[0] != '\0') {
    const auto id = parseWindowId(xscreensaverWindow);
    if (!id) {
      return failure(std::string("XSCREENSAVER_WINDOW '") + xscreensaverWindow +
                     "' is not a window id");
    }
    mode = Mode::embedWindow;
    windowId = *id;
  }

  switch (mode) {
    case Mode::help:
      request.action = LaunchRequest::Action::showHelp;
      break;
    case Mode::desktopWindow:
      options.arguments = {"/s"};
      options.ignoreWindowStyle = true;
      options.ignorePointer = true;
      options.leaveCursorAlone = true;
      break;
    case Mode::embedRoot:
    case Mode::embedWindow:
      // XScreenSaver watches the user's input and shows or hides the cursor itself.
      options.arguments = {"/s"};
      options.embedIn = mode == Mode::embedWindow ? windowId : 0;
      options.embedInRoot = mode == Mode::embedRoot;
      options.ignoreWindowStyle = true;
      options.ignorePointer = true;
      options.leaveCursorAlone = true;
      break;
    case Mode::fullScreen:
      options.arguments = {"/s"};
      break;
    case Mode::preview:
      options.arguments = {"/p", std::to_string(windowId)};
      break;
  }
  return request;
}

std::string usageText() {
  std::string text =
      "Usage: orbelia [OPTION]\n"
      "A 3D model of the solar system, as a window or as an XScreenSaver hack.\n\n";
  for (const OptionRow& row : kOptions) {
    std::string name = std::string("  -") + row.name + (row.takesWindowId ? " ID" : "");
    name.resize(std::max<std::size_t>(name.size() + 2, 22), ' ');
    text += name + row.help + "\n";
  }
  text +=
      "Each option may also be written with a single hyphen, as XScreenSaver does.\n"
      "\nIn a window: digits choose a body, space a random one, + and - change the speed of\n"
      "time, any other key ends. Settings: $XDG_CONFIG_HOME/orbelia/settings.ini.\n";
  return text;
}

}  // namespace orbelia::app::x11
