// The Linux program's options: what each asks of the saver and of the X11 backend, and the
// command lines it refuses.
#include <gtest/gtest.h>

#include "app/x11/CommandLine.h"

namespace orbelia::app::x11 {
namespace {

using Action = LaunchRequest::Action;

// What the backend is told; flags: s = ignore window style, p = ignore pointer,
// c = leave cursor alone, r = embed in root.
struct Expected {
  std::vector<std::string> arguments;
  unsigned long embedIn;
  const char* flags;
};

std::string flagsOf(const platform::x11::X11Options& options) {
  std::string flags;
  if (options.ignoreWindowStyle) flags += 's';
  if (options.ignorePointer) flags += 'p';
  if (options.leaveCursorAlone) flags += 'c';
  if (options.embedInRoot) flags += 'r';
  return flags;
}

struct RunCase {
  std::vector<std::string> arguments;
  const char* xscreensaverWindow;
  Expected expected;
};

TEST(LinuxCommandLine, EachWayOfRunningMapsToItsModeAndBackendSettings) {
  const std::vector<std::string> saver{"/s"};
  const RunCase cases[] = {
      // A desktop window: the saver's mode, but the window stays a plain one among others.
      {{}, nullptr, {saver, 0, "spc"}},
      {{"-window"}, nullptr, {saver, 0, "spc"}},
      {{"--window"}, nullptr, {saver, 0, "spc"}},
      // Drawing inside XScreenSaver's window or the root.
      {{"-root"}, nullptr, {saver, 0, "spcr"}},
      {{"-root"}, "0x1234", {saver, 0x1234, "spc"}},
      {{}, "4660", {saver, 4660, "spc"}},
      {{}, "", {saver, 0, "spc"}},
      {{"-window-id", "0x2a"}, nullptr, {saver, 42, "spc"}},
      {{"-window-id", "42"}, "0x99", {saver, 42, "spc"}},
      // An explicit mode wins over XScreenSaver's variable.
      {{"-window"}, "0x99", {saver, 0, "spc"}},
      {{"-fullscreen"}, "0x99", {saver, 0, ""}},
      // The Windows saver exactly.
      {{"-fullscreen"}, nullptr, {saver, 0, ""}},
      {{"--fullscreen"}, nullptr, {saver, 0, ""}},
      // The preview gets the handle in decimal, as the dispatch reads it.
      {{"-preview", "0x10"}, nullptr, {{"/p", "16"}, 0, ""}},
      {{"-preview", "77"}, nullptr, {{"/p", "77"}, 0, ""}},
      // Of several modes the last counts.
      {{"-fullscreen", "-window"}, nullptr, {saver, 0, "spc"}},
  };
  for (const RunCase& c : cases) {
    std::string label;
    for (const auto& argument : c.arguments) label += argument + " ";
    label += c.xscreensaverWindow ? std::string("XSCREENSAVER_WINDOW=") + c.xscreensaverWindow : "";
    const LaunchRequest request = parseCommandLine(c.arguments, c.xscreensaverWindow);
    ASSERT_EQ(request.action, Action::run) << label << ": " << request.error;
    EXPECT_EQ(request.options.arguments, c.expected.arguments) << label;
    EXPECT_EQ(request.options.embedIn, c.expected.embedIn) << label;
    EXPECT_EQ(flagsOf(request.options), c.expected.flags) << label;
  }
}

TEST(LinuxCommandLine, HelpIsAskedForInThreeSpellings) {
  for (const char* option : {"-help", "--help", "-h"}) {
    EXPECT_EQ(parseCommandLine({option}, nullptr).action, Action::showHelp) << option;
  }
}

TEST(LinuxCommandLine, RefusesWhatItCannotUseWithAMessageNamingIt) {
  struct Case {
    std::vector<std::string> arguments;
    const char* xscreensaverWindow;
    const char* messageHas;
  };
  const Case cases[] = {
      {{"-x"}, nullptr, "unknown option '-x'"},
      {{"/s"}, nullptr, "unknown option '/s'"},
      {{"window"}, nullptr, "unknown option 'window'"},
      {{"---window"}, nullptr, "unknown option '---window'"},
      {{"-window-id"}, nullptr, "'-window-id' needs a window id"},
      {{"-preview"}, nullptr, "'-preview' needs a window id"},
      {{"-window-id", "0"}, nullptr, "'0' is not a window id"},
      {{"-window-id", "-5"}, nullptr, "'-5' is not a window id"},
      {{"-preview", "12ab"}, nullptr, "'12ab' is not a window id"},
      {{"-root"}, "nope", "XSCREENSAVER_WINDOW 'nope' is not a window id"},
      {{}, "0x", "XSCREENSAVER_WINDOW '0x' is not a window id"},
      {{"-window", "-bogus"}, nullptr, "unknown option '-bogus'"},
  };
  for (const Case& c : cases) {
    const LaunchRequest request = parseCommandLine(c.arguments, c.xscreensaverWindow);
    EXPECT_EQ(request.action, Action::fail) << c.messageHas;
    EXPECT_NE(request.error.find(c.messageHas), std::string::npos) << request.error;
  }
}

TEST(LinuxCommandLine, WindowIdsAreDecimalOrHexAndNeverZero) {
  struct Case {
    const char* text;
    std::optional<unsigned long> expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"0x2A", 42},
      {"0X2a", 42},
      {"0x7fffffff", 0x7fffffff},
      {"0", std::nullopt},
      {"0x0", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"12 ", std::nullopt},
      {" 12", std::nullopt},
      {"1e3", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWindowId(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LinuxCommandLine, UsageNamesEveryOption) {
  const std::string usage = usageText();
  for (const char* option :
       {"-window ", "-root ", "-window-id ID", "-fullscreen ", "-preview ID", "-help "}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace orbelia::app::x11
