// The Linux program's options: what each asks of the saver and of the X11 backend, and the
// command lines it refuses.
#include <gtest/gtest.h>

#include <optional>

#include "app/x11/CommandLine.h"
#include "astro/Time.h"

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

// The version is the project's, as the package and the Windows saver carry it.
TEST(LinuxCommandLine, VersionIsAskedForInTwoSpellingsAndPrintsTheProjectVersion) {
  for (const char* option : {"-version", "--version"}) {
    EXPECT_EQ(parseCommandLine({option}, nullptr).action, Action::showVersion) << option;
    // XScreenSaver's window in the environment does not turn it into a run.
    EXPECT_EQ(parseCommandLine({option}, "0x99").action, Action::showVersion) << option;
  }
  EXPECT_EQ(parseCommandLine({"-fps", "--version"}, nullptr).action, Action::showVersion);
  EXPECT_EQ(parseCommandLine({"--version", "-x"}, nullptr).action, Action::fail)
      << "a bad option after --version is still refused";
  EXPECT_EQ(versionText(), "orbelia " ORBELIA_VERSION "\n");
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
       {"-window ", "-root ", "-window-id ID", "-fullscreen ", "-preview ID", "-delay USEC",
        "-focal-length MM", "-frame-rate auto|60|30|15", "-help ", "-version "}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  for (const OptionDescription& option : describeOptions()) {
    EXPECT_NE(usage.find("-" + option.name), std::string::npos) << option.name;
    if (option.kind == OptionDescription::Kind::toggle) {
      EXPECT_NE(usage.find("--no" + option.name), std::string::npos) << option.name;
    }
  }
}

// What a run shows: the frame interval, the overlay and the settings that hold for the run.
struct Shown {
  std::optional<std::uint32_t> delayUs;
  bool fps;
  std::optional<double> focalLength;
  std::optional<bool> constellations, hud;
};

TEST(LinuxCommandLine, SettingOptionsDecideWhatTheRunShows) {
  struct Case {
    std::vector<std::string> arguments;
    Shown expected;
  };
  constexpr std::optional<std::uint32_t> kPaced;  // no delay: the saver paces itself
  // Columns: delay (us), overlay, then focal length, figures and HUD for this run ({}: as stored).
  const Case cases[] = {
      // Nothing given: the saver's own pace, no overlay, the stored settings.
      {{}, {kPaced, false, {}, {}, {}}},
      {{"-delay", "0"}, {0, false, {}, {}, {}}},
      {{"-delay", "100000"}, {100000, false, {}, {}, {}}},
      {{"--delay", "30000"}, {30000, false, {}, {}, {}}},
      {{"-delay", "007"}, {7, false, {}, {}, {}}},
      {{"-fps"}, {kPaced, true, {}, {}, {}}},
      {{"--fps"}, {kPaced, true, {}, {}, {}}},
      {{"-no-fps"}, {kPaced, false, {}, {}, {}}},
      {{"-focal-length", "30"}, {kPaced, false, 30.0, {}, {}}},
      {{"-focal-length", "70"}, {kPaced, false, 70.0, {}, {}}},
      {{"--focal-length", "42.5"}, {kPaced, false, 42.5, {}, {}}},
      {{"-focal-length", "50.000"}, {kPaced, false, 50.0, {}, {}}},
      {{"-constellations"}, {kPaced, false, {}, true, {}}},
      {{"-no-constellations"}, {kPaced, false, {}, false, {}}},
      {{"--no-constellations"}, {kPaced, false, {}, false, {}}},
      {{"-hud"}, {kPaced, false, {}, {}, true}},
      {{"-no-hud"}, {kPaced, false, {}, {}, false}},
      // Given again, the last counts, as with the modes.
      {{"-delay", "10", "-delay", "20"}, {20, false, {}, {}, {}}},
      {{"-fps", "-no-fps"}, {kPaced, false, {}, {}, {}}},
      {{"-no-fps", "-fps"}, {kPaced, true, {}, {}, {}}},
      {{"-hud", "-no-hud", "-hud"}, {kPaced, false, {}, {}, true}},
      {{"-focal-length", "35", "-focal-length", "65"}, {kPaced, false, 65.0, {}, {}}},
      // Mixed with a mode, in any order.
      {{"-fps", "-root", "-no-hud", "-focal-length", "35"}, {kPaced, true, 35.0, {}, false}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& argument : c.arguments) label += argument + " ";
    const LaunchRequest request = parseCommandLine(c.arguments, nullptr);
    ASSERT_EQ(request.action, Action::run) << label << ": " << request.error;
    const RunSettings& run = request.run;
    EXPECT_EQ(run.delayUs, c.expected.delayUs) << label;
    EXPECT_EQ(run.showFrameRate, c.expected.fps) << label;
    EXPECT_EQ(run.overrides.focalLength, c.expected.focalLength) << label;
    EXPECT_EQ(run.overrides.showConstellations, c.expected.constellations) << label;
    EXPECT_EQ(run.overrides.showHud, c.expected.hud) << label;
  }
}

TEST(LinuxCommandLine, DisplayOptionsHoldForTheRunOnly) {
  using Rate = form::FrameRateChoice;
  struct Case {
    std::vector<std::string> arguments;
    std::optional<Rate> frameRate;
    std::optional<bool> moveText, showTime, primaryOnly;
  };
  // Columns: frame rate, drifting text, clock, primary monitor only ({}: as stored).
  const Case cases[] = {
      {{}, {}, {}, {}, {}},
      {{"-frame-rate", "auto"}, Rate::Automatic, {}, {}, {}},
      {{"-frame-rate", "60"}, Rate::Fps60, {}, {}, {}},
      {{"--frame-rate", "30"}, Rate::Fps30, {}, {}, {}},
      {{"-frame-rate", "15"}, Rate::Fps15, {}, {}, {}},
      {{"-frame-rate", "15", "-frame-rate", "auto"}, Rate::Automatic, {}, {}, {}},
      {{"-move-text"}, {}, true, {}, {}},
      {{"-no-move-text"}, {}, false, {}, {}},
      {{"-clock"}, {}, {}, true, {}},
      {{"--no-clock"}, {}, {}, false, {}},
      {{"-primary-only"}, {}, {}, {}, true},
      {{"-no-primary-only"}, {}, {}, {}, false},
      {{"-root", "-clock", "-frame-rate", "30", "-primary-only", "-move-text"},
       Rate::Fps30,
       true,
       true,
       true},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& argument : c.arguments) label += argument + " ";
    const LaunchRequest request = parseCommandLine(c.arguments, nullptr);
    ASSERT_EQ(request.action, Action::run) << label << ": " << request.error;
    const form::SettingsOverrides& overrides = request.run.overrides;
    EXPECT_EQ(overrides.frameRate, c.frameRate) << label;
    EXPECT_EQ(overrides.moveText, c.moveText) << label;
    EXPECT_EQ(overrides.showTime, c.showTime) << label;
    EXPECT_EQ(overrides.primaryOnly, c.primaryOnly) << label;
  }

  const std::string rate = "option '-frame-rate' takes one of auto, 60, 30, 15, not ";
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"-frame-rate"}, "option '-frame-rate' needs one of auto, 60, 30, 15"},
      {{"-frame-rate", "45"}, rate + "'45'"},
      {{"-frame-rate", "AUTO"}, rate + "'AUTO'"},
      {{"-frame-rate", "60.0"}, rate + "'60.0'"},
      {{"-frame-rate", ""}, rate + "''"},
      {{"-frame-rate", "-clock"}, rate + "'-clock'"},
      {{"-no-frame-rate"}, "unknown option '-no-frame-rate'"},
      {{"-clock", "1"}, "unknown option '1'"},
  };
  for (const auto& [arguments, message] : refused) {
    const LaunchRequest request = parseCommandLine(arguments, nullptr);
    EXPECT_EQ(request.action, Action::fail) << message;
    EXPECT_EQ(request.error, message);
  }
}

// Each of these ends the program with exit code 2 and the message on stderr.
TEST(LinuxCommandLine, RefusesValuesOutsideTheirRangeOrNotNumbers) {
  const std::string delay = "option '-delay' takes a whole number from 0 to 100000, not ";
  const std::string focal = "option '-focal-length' takes a number from 30 to 70, not ";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-delay"}, "option '-delay' needs a whole number from 0 to 100000"},
      {{"--delay"}, "option '--delay' needs a whole number from 0 to 100000"},
      {{"-delay", "-1"}, delay + "'-1'"},
      {{"-delay", "100001"}, delay + "'100001'"},
      {{"-delay", "99999999999999999999999"}, delay + "'99999999999999999999999'"},
      {{"-delay", "30000.5"}, delay + "'30000.5'"},
      {{"-delay", "1e3"}, delay + "'1e3'"},
      {{"-delay", "0x10"}, delay + "'0x10'"},
      {{"-delay", "+5"}, delay + "'+5'"},
      {{"-delay", " 5"}, delay + "' 5'"},
      {{"-delay", ""}, delay + "''"},
      {{"-delay", "-fps"}, delay + "'-fps'"},
      {{"-focal-length"}, "option '-focal-length' needs a number from 30 to 70"},
      {{"-focal-length", "29.99"}, focal + "'29.99'"},
      {{"-focal-length", "70.01"}, focal + "'70.01'"},
      {{"-focal-length", "0"}, focal + "'0'"},
      {{"-focal-length", "-50"}, focal + "'-50'"},
      {{"-focal-length", "nan"}, focal + "'nan'"},
      {{"-focal-length", "inf"}, focal + "'inf'"},
      {{"-focal-length", "5e1"}, focal + "'5e1'"},
      {{"-focal-length", "0x32"}, focal + "'0x32'"},
      {{"-focal-length", "40,5"}, focal + "'40,5'"},
      {{"-focal-length", "40mm"}, focal + "'40mm'"},
      // A good value given first does not hide a bad one after it.
      {{"-delay", "20", "-delay", "x"}, delay + "'x'"},
      // Toggles take no value, and only the toggles have a -no- spelling.
      {{"-fps", "1"}, "unknown option '1'"},
      {{"-no-delay"}, "unknown option '-no-delay'"},
      {{"-no-window"}, "unknown option '-no-window'"},
      {{"-nofps"}, "unknown option '-nofps'"},
      {{"--no--fps"}, "unknown option '--no--fps'"},
      // XScreenSaver's options take their value as the next argument, never after "=".
      {{"--delay=20000"}, "unknown option '--delay=20000'"},
      {{"-fps=yes"}, "unknown option '-fps=yes'"},
  };
  for (const auto& [arguments, message] : cases) {
    const LaunchRequest request = parseCommandLine(arguments, nullptr);
    EXPECT_EQ(request.action, Action::fail) << message;
    EXPECT_EQ(request.error, message);
  }
}

// The real sky's options: a toggle like the others, and a moment for its clock that turns it
// on unless it was turned off in so many words.
TEST(LinuxCommandLine, RealSkyAndItsStartMomentHoldForTheRun) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<bool> realSky;
    std::optional<double> startS;
  };
  const double noon = astro::unixSecondsUtc(2026, 12, 17, 14, 0);
  const double leapDay = astro::unixSecondsUtc(2024, 2, 29, 23, 59, 30);
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{"-real-sky"}, true, std::nullopt},
      {{"--no-real-sky"}, false, std::nullopt},
      {{"-at", "2026-12-17T14:00Z"}, true, noon},
      {{"--at", "2024-02-29T23:59:30Z", "-root"}, true, leapDay},
      {{"-at", "2026-12-17T14:00Z", "-no-real-sky"}, false, noon},
      {{"-no-real-sky", "-at", "2026-12-17T14:00Z"}, false, noon},
      {{"-at", "2024-02-29T23:59:30Z", "-at", "2026-12-17T14:00Z"}, true, noon},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& argument : c.arguments) label += argument + " ";
    const LaunchRequest request = parseCommandLine(c.arguments, nullptr);
    ASSERT_EQ(request.action, Action::run) << label << ": " << request.error;
    EXPECT_EQ(request.run.overrides.realSky, c.realSky) << label;
    EXPECT_EQ(request.run.startUnixSeconds, c.startS) << label;
  }
}

TEST(LinuxCommandLine, EphemerisPrintsForItsMomentAndRunsNothing) {
  const LaunchRequest request = parseCommandLine({"-ephemeris", "2000-01-01T12:00Z"}, nullptr);
  ASSERT_EQ(request.action, Action::printEphemeris) << request.error;
  EXPECT_EQ(request.ephemerisUnixSeconds, 946'728'000.0);
  // As with the other modes, XScreenSaver's window in the environment does not make it a run.
  EXPECT_EQ(parseCommandLine({"--ephemeris", "1900-01-01"}, "0x2a").action, Action::printEphemeris);
}

TEST(LinuxCommandLine, RefusesAMomentThatIsNotOneInUtc) {
  const std::string form = "a moment in UTC such as 2026-12-17T14:00Z";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-at"}, "option '-at' needs " + form},
      {{"-ephemeris"}, "option '-ephemeris' needs " + form},
      {{"-at", "tomorrow"}, "option '-at' takes " + form + ", not 'tomorrow'"},
      {{"-at", ""}, "option '-at' takes " + form + ", not ''"},
      // A day the month lacks, a local time without its zone, and an option in its place.
      {{"-at", "2025-02-29T00:00Z"}, "option '-at' takes " + form + ", not '2025-02-29T00:00Z'"},
      {{"-at", "2026-12-17T14:00"}, "option '-at' takes " + form + ", not '2026-12-17T14:00'"},
      {{"-ephemeris", "-fps"}, "option '-ephemeris' takes " + form + ", not '-fps'"},
      {{"-at", "2026-12-17T14:00Z", "-at", "x"}, "option '-at' takes " + form + ", not 'x'"},
      {{"-no-at"}, "unknown option '-no-at'"},
  };
  for (const auto& [arguments, message] : cases) {
    const LaunchRequest request = parseCommandLine(arguments, nullptr);
    EXPECT_EQ(request.action, Action::fail) << message;
    EXPECT_EQ(request.error, message);
  }
}

}  // namespace
}  // namespace orbelia::app::x11
