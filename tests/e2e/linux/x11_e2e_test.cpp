// The Linux program on the test X display: the desktop window, the embedded window, the
// full-screen saver and the preview, how each ends, and what the settings file holds then.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "form/Settings.h"
#include "platform/x11/SettingsFile.h"
#include "tests/e2e/linux/PrivateDisplay.h"
#include "tests/e2e/linux/X11TestSupport.h"

namespace orbelia::e2e {
namespace {

// Runs the program and a small backend probe as child processes on an X display of this run's own,
// and judges them from outside: by their windows' pixels and properties, exit codes, output and
// settings file. main() brings the display up before the tests, which connect to it themselves. A
// typical test starts a child, polls until its window shows the sky, acts on it by signal, key,
// pointer or window request, then waits for its exit before reading what it left behind.
// Parameterised suites run one such course over a table of cases.
constexpr const char* kTitle = "Orbelia Screensaver";
// Start-up on software GL takes about a second; these only bound a hung run.
constexpr double kStartSeconds = 20;
// Bounds the wait for an exit, and for helper tools too. Running out of it makes waitForExit
// answer nullopt, which compares unequal to the expected exit code, so a hang fails the test like
// a wrong code does.
constexpr double kEndSeconds = 10;
// The cursor poll runs every 500 ms; three intervals show that a move was not acted on.
constexpr double kThreePollsSeconds = 1.5;

using Environment = std::map<std::string, std::optional<std::string>>;

// Writes a window id as 0x and lower-case hex digits, one of the forms the embedding tests hand to
// the program. An id of 4194305 becomes "0x400001". Even a 64-bit id takes 19 characters with its
// ending zero, well within the buffer.
std::string hex(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// Gives each test a scratch folder and its own display connection, with the program's
// configuration folder placed inside the scratch one. GoogleTest builds a new fixture for each
// test, so none sees settings another has written, and a test without a stored file starts from
// the program's defaults.
class OrbeliaProgram : public ::testing::Test {
 protected:
  std::string configHome() const { return scratch_.path() + "/config"; }
  std::string settingsFolder() const { return configHome() + "/orbelia"; }
  std::string settingsPath() const { return settingsFolder() + "/settings.ini"; }

  // Starts the program with its settings kept in the scratch folder. The caller owns the result;
  // as a local of the test body it goes before the fixture's members, so the program is killed and
  // reaped before the folder it writes to is removed.
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                      Environment environment = {}) {
    // emplace leaves an entry that is already there, so what the caller put in `environment` wins
    // over these two defaults. The embedding tests depend on that for XSCREENSAVER_WINDOW; without
    // such an entry the variable is removed, so one inherited from the surrounding session cannot
    // turn a desktop run into an embedded one.
    environment.emplace("XDG_CONFIG_HOME", configHome());
    environment.emplace("XSCREENSAVER_WINDOW", std::nullopt);
    return std::make_unique<ChildProcess>(ORBELIA_PROGRAM, arguments, environment, scratch_.path());
  }

  // Runs a helper tool (xdotool) to its end.
  int runTool(const std::vector<std::string>& arguments) {
    ChildProcess tool(arguments.front(), {arguments.begin() + 1, arguments.end()}, {},
                      scratch_.path());
    // A tool that hangs or is killed by a signal has no exit code; -1 stands for both, so the
    // callers' comparison with 0 fails for these as well.
    return tool.waitForExit(kEndSeconds).value_or(-1);
  }

  // Polls for the window by process id, and then for its being viewable. Both are needed: a window
  // exists from its creation on, but there is nothing to read from the screen until it is mapped.
  Window waitForTopLevel(const ChildProcess& program) {
    Window window = 0;
    waitUntil(
        [&] {
          // Looked up anew at each poll; the geometry is asked for only once there is an id, as 0
          // names no window.
          window = display_.findWindow(program.pid());
          const auto geometry = window ? display_.geometry(window) : std::nullopt;
          return geometry && geometry->viewable;
        },
        kStartSeconds);
    return window;
  }

  // The program's window inside a host window of the test's.
  Window waitForChild(Window host, int width, int height) {
    // Stays 0 when no child fits in time. The match is by exact size, which lets the same helper
    // serve twice: to find the program's window at first, and after the host was resized to wait
    // until that window has taken the new size.
    Window found = 0;
    waitUntil(
        [&] {
          for (Window child : display_.children(host)) {
            const auto geometry = display_.geometry(child);
            if (geometry && geometry->viewable && geometry->width == width &&
                geometry->height == height) {
              found = child;
              return true;
            }
          }
          return false;
        },
        kStartSeconds);
    return found;
  }

  // Reads the screen again at each poll, since a window is viewable before its first frame is
  // drawn. A true answer therefore also tells that drawing has begun, which is why most tests wait
  // for it before they act on the window.
  bool waitForSky(Window window) {
    return waitUntil([&] { return showsTheSky(display_.gridColours(window)); }, kStartSeconds);
  }

  // Parses the settings file and hands back the values of the program's own section. With no file
  // the result is empty, so the callers assert the number of values before they reach for one with
  // at(), and a missing file shows up as 0 against 5.
  platform::x11::SettingsValues storedSettings() const {
    const auto text = readFile(settingsPath());
    if (!text) return {};
    auto document = platform::x11::parseSettingsText(*text);
    return document[form::settingsKeyPath()];
  }

  // Declared before the display, so it is destroyed after it: members go in reverse order.
  ScratchFolder scratch_;
  TestDisplay display_;
};

// Reads eight stored bytes as a double in this machine's byte order. Data of another length gives
// 0, which no test here expects as a focal length, so a value stored in the wrong form fails the
// comparison.
double doubleOf(const platform::StoredValue& value) {
  double number = 0;
  if (value.data.size() == 8) std::memcpy(&number, value.data.data(), 8);
  return number;
}

TEST_F(OrbeliaProgram, DesktopWindowOpensTitledAtTheFormsSizeShowingTheSky) {
  // Has to come before the start: a window created before the watch began would not be reported,
  // and its first title would be lost.
  display_.watchNewWindows();
  auto program = start({});
  std::string titleAtCreation;
  ASSERT_NE(display_.waitForCreatedWindow(program->pid(), kStartSeconds, &titleAtCreation), 0u)
      << "no window was created";
  // The status line replaces the caption once the saver runs; it opens with the form's.
  EXPECT_EQ(titleAtCreation, kTitle);
  // Creation and viewability are waited for separately, because the title is judged at the first
  // and everything that follows needs the second.
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u) << "the window never became viewable";
  EXPECT_EQ(display_.textProperty(window, "WM_ICON_NAME"), kTitle);
  EXPECT_EQ(display_.textProperty(window, "_NET_WM_ICON_NAME"), kTitle);
  const auto geometry = display_.geometry(window);
  ASSERT_TRUE(geometry);
  // The size is the form's own, with no settings or options given that could change it.
  EXPECT_EQ(geometry->width, 544);
  EXPECT_EQ(geometry->height, 375);
  // A window among others: none of the full-screen saver's states.
  EXPECT_TRUE(display_.atomListProperty(window, "_NET_WM_STATE").empty());
  EXPECT_TRUE(waitForSky(window)) << "the window does not show the sky's dark blue";
  // The offsets are half of 544 x 375, rounded down, so that the pointer stands in the middle of
  // the window, where a saver that hides it would do so.
  display_.movePointer(geometry->x + 272, geometry->y + 187);
  EXPECT_TRUE(display_.pointerVisible()) << "the desktop window hid the pointer";
  program->signal(SIGTERM);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
}

TEST_F(OrbeliaProgram, DesktopWindowIgnoresThePointer) {
  // Puts the pointer at a known place before the program starts, so the later moves are real
  // changes of position.
  display_.movePointer(5, 5);
  auto program = start({});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForSky(window));
  display_.movePointer(300, 300);
  display_.movePointer(600, 500);
  // A condition that never holds makes this a plain wait of 1.5 s, long enough for three cursor
  // polls to have seen the moves.
  waitUntil([] { return false; }, kThreePollsSeconds);
  EXPECT_TRUE(program->running()) << "moving the pointer ended the desktop window";
  program->signal(SIGTERM);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
  // The scratch folder started without a settings file, so one found here would have been written
  // by this run. Ending by signal writes none, unlike ending by a typed key.
  EXPECT_FALSE(readFile(settingsPath())) << "a close request ran and wrote the settings";
}

// Takes the signal's number as its parameter; the fixture comes from OrbeliaProgram.
class EndSignal : public OrbeliaProgram, public ::testing::WithParamInterface<int> {};

// Stores a file with two values, ends the program by signal and expects the very same text back. A
// write at the end would show: the program writes five values, so the text would differ even if
// the two stored ones were kept.
TEST_P(EndSignal, EndsCleanlyWithExitCodeZeroAndLeavesTheSettingsIntact) {
  // The binary value is a double's eight bytes, lowest first: the trailing 59 40 reads as 0x4059
  // followed by zeros, which is 100.0.
  const std::string stored = "[" + form::settingsKeyPath() + "]\n" + form::focalLengthValueName() +
                             "=binary:0000000000005940\n" + form::showHudValueName() + "=dword:0\n";
  ASSERT_EQ(system(("mkdir -p '" + settingsFolder() + "'").c_str()), 0);
  writeFile(settingsPath(), stored);

  auto program = start({});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  // Waits for drawing so that the signal meets a running program and not one still starting up.
  ASSERT_TRUE(waitForSky(window));
  program->signal(GetParam());
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << strsignal(GetParam());
  EXPECT_EQ(readFile(settingsPath()), stored);
  // The folder must hold this one file, so a temporary file left from an interrupted write fails
  // the test too.
  EXPECT_EQ(listFolder(settingsFolder()), std::vector<std::string>{"settings.ini"});
}

// The suffix of each test's name is the signal's short name, such as TERM for SIGTERM. GoogleTest
// wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(OrbeliaProgram, TypedLetterEndsTheDesktopWindowAndWritesTheSettings) {
  auto program = start({});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForSky(window));
  // xdotool sends the key to whichever window has the focus, so the program's window must be
  // active first; --sync makes the tool wait until it is.
  ASSERT_EQ(runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
  ASSERT_EQ(runTool({"xdotool", "key", "q"}), 0);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << "a typed 'q' did not end the program";
  const auto values = storedSettings();
  // The four values and the real sky's, off until it is turned on.
  ASSERT_EQ(values.size(), 5u) << readFile(settingsPath()).value_or("(no settings file)");
  // No file was stored beforehand, so these are the program's defaults as written at its end.
  EXPECT_EQ(doubleOf(values.at(form::focalLengthValueName())), 50.0);
  EXPECT_EQ(platform::dwordOf(values.at(form::showHudValueName())), 1u);
  EXPECT_EQ(platform::dwordOf(values.at(form::spareFlagValueName())), 1u);
  EXPECT_EQ(platform::dwordOf(values.at(form::realSkyValueName())), 0u);
}

// Options given on the command line hold for the run: no HUD, the frame rate in the lower
// left; the settings written back at the end are the stored ones, not the options.
TEST_F(OrbeliaProgram, OptionsHoldForTheRunAndAreNotWrittenBack) {
  ASSERT_EQ(system(("mkdir -p '" + settingsFolder() + "'").c_str()), 0);
  // The stored focal length ends in the bytes 44 40, that is 0x4044 followed by zeros, or 40.0.
  // The option below asks for 65 and turns the HUD off against a stored 1, so a value written back
  // from the options cannot be mistaken for a stored one.
  writeFile(settingsPath(), "[" + form::settingsKeyPath() + "]\n" + form::focalLengthValueName() +
                                "=binary:0000000000004440\n" + form::showHudValueName() +
                                "=dword:1\n");
  auto program = start(
      {"-focal-length", "65", "-no-hud", "-fps", "-delay", "40000", "-at", "2026-12-17T14:00Z"});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForSky(window));
  const auto geometry = display_.geometry(window);
  ASSERT_TRUE(geometry);
  EXPECT_TRUE(waitUntil(
      [&] {
        // The rectangle is 100 x 18 pixels, ending three rows above the bottom edge: in a window
        // 375 high it covers rows 354 to 371. More than 40 near-white pixels out of its 1800 count
        // as text.
        return countWhitish(display_.regionColours(window, 8, geometry->height - 21, 100, 18)) > 40;
      },
      kStartSeconds))
      << "no frame rate in the lower-left corner";
  // A few stars may shine there; the HUD's letters would be many more.
  EXPECT_LT(countWhitish(display_.regionColours(window, 8, 5, 100, 26)), 15) << "a HUD shows";
  ASSERT_EQ(runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
  ASSERT_EQ(runTool({"xdotool", "key", "q"}), 0);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
  const auto values = storedSettings();
  ASSERT_EQ(values.size(), 5u) << readFile(settingsPath()).value_or("(no settings file)");
  // 40.0 is the stored value, not the 65 of the command line.
  EXPECT_EQ(doubleOf(values.at(form::focalLengthValueName())), 40.0);
  EXPECT_EQ(dwordOf(values.at(form::showHudValueName())), 1u);
  EXPECT_EQ(dwordOf(values.at(form::realSkyValueName())), 0u)
      << "-at turned it on for the run only";
}

// Each digit sends the camera to its body: the next status caption names it, and the
// simulated clock in the caption keeps moving, so no body's view stalls the frames.
TEST_F(OrbeliaProgram, DigitKeysRetargetTheCaptionAndTheAnimationKeepsRunning) {
  // Sends all ten digits to one running program. For each it polls the caption until the body's
  // name appears, cuts the simulated time out of it and compares that with the time seen for the
  // key before.
  auto program = start({});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForSky(window));
  ASSERT_EQ(runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
  const std::pair<const char*, const char*> keys[] = {
      {"0", "Sun"},     {"1", "Mercury"}, {"2", "Venus"},  {"3", "Earth"},   {"4", "Mars"},
      {"5", "Jupiter"}, {"6", "Saturn"},  {"7", "Uranus"}, {"8", "Neptune"}, {"9", "Pluto"},
  };
  // Empty at first, so the first key's comparison holds whatever the clock says; from the second
  // key on it needs the clock to have moved.
  std::string previousTime;
  for (const auto& [key, name] : keys) {
    ASSERT_EQ(runTool({"xdotool", "key", key}), 0);
    std::string caption;
    // Takes in the words on both sides, so the name has to fill the whole field between them.
    const std::string target = std::string(" Target: ") + name + " Distance: ";
    // Two timer ticks: the first may still carry the frames drawn before the key.
    EXPECT_TRUE(waitUntil(
        [&] {
          caption = display_.textProperty(window, "_NET_WM_NAME");
          return caption.find(target) != std::string::npos;
        },
        kStartSeconds))
        << "key " << key << ": " << caption;
    // "  Time: (YY:MM:DD:HH)  99:12:30:07 Target: …": the clock moves an hour per second.
    const auto timeAt = caption.find(")  ");
    // The time begins three characters after the closing parenthesis, past it and two blanks, and
    // is 11 characters long: 99:12:30:07 is four pairs of digits and three colons.
    ASSERT_NE(timeAt, std::string::npos) << caption;
    const std::string time = caption.substr(timeAt + 3, 11);
    EXPECT_NE(time, previousTime) << "key " << key << ": the simulated clock stood still";
    previousTime = time;
    // Longer than a second, in which the simulated clock moves an hour. Without it two quick keys
    // could read the same hour and look like a stall.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  ASSERT_EQ(runTool({"xdotool", "key", "q"}), 0);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
}

// Covers the window manager's close button, which ends the program with code 0 as a typed key does
// but, unlike it, leaves no settings file behind.
TEST_F(OrbeliaProgram, ClosingTheDesktopWindowEndsItWithoutACloseRequest) {
  auto program = start({});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForSky(window));
  display_.requestClose(window);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << "the close button did not end the program";
  EXPECT_FALSE(readFile(settingsPath())) << "closing the window wrote the settings";
}

TEST_F(OrbeliaProgram, DesktopWindowDestroyedFromOutsideEndsTheProgram) {
  auto program = start({});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitForSky(window));
  // Here the server removes the window at the request of another client, so the program gets no
  // chance to close it itself; it must still notice, and end with code 0.
  display_.destroyWindow(window);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
}

// The backend alone: every character a key stroke produces reaches the form, in order, and
// keys that produce none do nothing; a timer wakes a loop that has nothing else to do.
TEST_F(OrbeliaProgram, BackendDeliversEachTypedCharacterAndWakesForTimers) {
  // The probe is a program of its own that reports what reaches it as lines on its standard
  // output: shown, tick, resize, key and so on. The tests below read that output as a log, both
  // for what it holds and for its order.
  ChildProcess probe(ORBELIA_X11_PROBE, {}, {}, scratch_.path());
  Window window = 0;
  // The probe is found just as the program is, so its window must carry the same class and its own
  // process id.
  ASSERT_TRUE(waitUntil(
      [&] {
        window = display_.findWindow(probe.pid());
        return window != 0;
      },
      kStartSeconds));
  // Nothing is sent to the probe before this, so the tick shows that the loop wakes for its timer
  // and does not wait for an event to come along.
  EXPECT_TRUE(waitUntil([&] { return probe.standardOutput().find("tick\n") != std::string::npos; },
                        kStartSeconds))
      << "the timer never fired in an idle loop: " << probe.standardOutput();
  // Position 0 means that "shown" is the very first line, ahead of the tick.
  EXPECT_EQ(probe.standardOutput().find("shown\n"), 0u) << probe.standardOutput();

  ASSERT_EQ(runTool({"xdotool", "windowsize", std::to_string(window), "300", "200"}), 0);
  EXPECT_TRUE(waitUntil(
      [&] { return probe.standardOutput().find("resize 300x200\n") != std::string::npos; },
      kStartSeconds))
      << probe.standardOutput();

  ASSERT_EQ(runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
  // Ten strokes of which seven produce a character. 'q' comes last because it closes the probe: a
  // key after it might not be delivered.
  ASSERT_EQ(runTool({"xdotool", "key", "Left", "F5", "Shift_L", "shift+a", "Escape", "Return",
                     "BackSpace", "KP_Add", "9", "q"}),
            0);
  // The exit is waited for before the output is read, so that the log is complete.
  ASSERT_EQ(probe.waitForExit(kEndSeconds), 0) << "'q' did not close the probe";
  std::string keys;
  std::istringstream lines(probe.standardOutput());
  for (std::string line; std::getline(lines, line);) {
    // Keeps the lines that begin with "key " and joins their numbers: "key 65" adds "65 ". One
    // string then checks the values, their order and that there are no extra ones.
    if (line.rfind("key ", 0) == 0) keys += line.substr(4) + " ";
  }
  // A, Escape, Return, BackSpace, keypad +, 9, q; nothing for Left, F5 or Shift alone.
  EXPECT_EQ(keys, "65 27 13 8 43 57 113 ") << probe.standardOutput();
}

// The backend raises onContextEnding before the context goes: current, with what was made in
// it still there, while the window exists; not current once the server has destroyed it.
class ContextEnding : public OrbeliaProgram, public ::testing::WithParamInterface<const char*> {};

// Ends the probe in one of three ways and looks for the notice in its output, with the state that
// way should leave: the context current and its display list there for a key or a close request,
// neither of them once the window was destroyed from outside.
TEST_P(ContextEnding, RunsBeforeTheContextGoesWithItsObjectsStillThere) {
  const std::string how = GetParam();
  ChildProcess probe(ORBELIA_X11_PROBE, {}, {}, scratch_.path());
  Window window = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        window = display_.findWindow(probe.pid());
        // Waits for the probe's own report as well as the window, since the window can be found on
        // the server before the probe has said that it is shown.
        return window != 0 && probe.standardOutput().find("shown\n") != std::string::npos;
      },
      kStartSeconds));
  std::string expected = "context ending current=1 list=1\n";
  if (how == "key") {
    ASSERT_EQ(runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
    ASSERT_EQ(runTool({"xdotool", "key", "q"}), 0);
  } else if (how == "closeRequest") {
    display_.requestClose(window);
  } else {
    display_.destroyWindow(window);
    // The server has taken the window away before the probe hears of it, so there is no longer a
    // drawable to make the context current on.
    expected = "context ending current=0 list=0\n";
  }
  EXPECT_EQ(probe.waitForExit(kEndSeconds), 0);
  const std::string output = probe.standardOutput();
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  // Compares positions in the output: the notice has to be printed before the loop reports its
  // end.
  EXPECT_LT(output.find("context ending"), output.find("ended\n")) << output;
}

INSTANTIATE_TEST_SUITE_P(Ways, ContextEnding,
                         ::testing::Values("key", "closeRequest", "destroyedFromOutside"),
                         [](const auto& info) { return std::string(info.param); });

// Embedded in a host window that its owner destroys (XScreenSaver's, a preview's), the window
// and its context go with the host: the notice still comes, not current, before the end.
TEST_F(OrbeliaProgram, ContextEndingRunsWhenTheHostWindowIsDestroyed) {
  // The host belongs to the test's connection, so the probe has no say in when it goes. Destroying
  // a window destroys its children with it, the probe's among them.
  const Window host = display_.createHostWindow(320, 240);
  ChildProcess probe(ORBELIA_X11_PROBE, {"--embed", std::to_string(host)}, {}, scratch_.path());
  ASSERT_TRUE(waitUntil([&] { return probe.standardOutput().find("shown\n") != std::string::npos; },
                        kStartSeconds))
      << probe.standardOutput() << probe.standardError();
  display_.destroyWindow(host);
  EXPECT_EQ(probe.waitForExit(kEndSeconds), 0) << "the probe outlived its host";
  const std::string output = probe.standardOutput();
  EXPECT_NE(output.find("context ending current=0 list=0\n"), std::string::npos)
      << "no context-ending notice when the host went: " << output;
  EXPECT_LT(output.find("context ending"), output.find("ended\n")) << output;
}

// The milliseconds since the probe's start at which it began frame `number`; -1 if it did not.
long frameStartMs(const std::string& output, int number) {
  // The words after the number are part of what is searched for, so looking for frame 1 does not
  // stop at frame 10. Given "frame 3 at 2040" the answer is 2040, as atol stops at the first
  // character that is no digit.
  const std::string prefix = "frame " + std::to_string(number) + " at ";
  const auto at = output.find(prefix);
  return at == std::string::npos ? -1 : std::atol(output.c_str() + at + prefix.size());
}

// Each retry of a failed frame waits out its pause even while events keep arriving, which
// would otherwise wake the loop and run the failing frame (and its report) at their rate.
TEST_F(OrbeliaProgram, FailedFramesAreRetriedAfterTheirPauseWhileEventsArrive) {
  // Floods the probe with exposures while its frames fail, until the third frame has begun, then
  // measures the time between the starts of frames 1 and 2 and of frames 2 and 3.
  ChildProcess probe(ORBELIA_X11_PROBE, {"--failing-frames"}, {}, scratch_.path());
  Window window = 0;
  ASSERT_TRUE(
      waitUntil([&] { return (window = display_.findWindow(probe.pid())) != 0; }, kStartSeconds));
  // An exposure every 20 ms: each one reaches the probe's loop and wakes it.
  const bool third = waitUntil(
      [&] {
        // Sent straight to the probe's window with the exposure mask, so it arrives like the
        // server's own exposures. The smallest area will do, as the event is there to wake the
        // loop.
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.window = window;
        event.xexpose.width = event.xexpose.height = 1;
        XSendEvent(display_.get(), window, False, ExposureMask, &event);
        // Xlib keeps requests in a buffer; without the flush the event could stay there through
        // the sleep and not wake anything.
        XFlush(display_.get());
        // The sleep inside the condition sets the pace. Were a failed frame retried at each event,
        // the gaps measured below would be near 20 ms and not near a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return frameStartMs(probe.standardOutput(), 3) >= 0;
      },
      kStartSeconds);
  const std::string output = probe.standardOutput();
  ASSERT_TRUE(third) << output;
  for (int failed = 1; failed <= 2; ++failed) {
    const long gapMs = frameStartMs(output, failed + 1) - frameStartMs(output, failed);
    // The pause is a second; a little less for the clock's granularity.
    EXPECT_GE(gapMs, 900) << "frame " << failed << " failed and was retried after " << gapMs
                          << " ms: " << output;
  }
  display_.requestClose(window);
  EXPECT_EQ(probe.waitForExit(kEndSeconds), 0);
}

// A frame that throws is reported on stderr, and the loop tries it again a moment later even
// with nothing else to wake it.
TEST_F(OrbeliaProgram, BackendReportsAFailingFrameAndGoesOn) {
  // The counterpart to the test above, with no events sent at all: the loop has to wake by itself
  // for the retries.
  ChildProcess probe(ORBELIA_X11_PROBE, {"--failing-frames"}, {}, scratch_.path());
  EXPECT_TRUE(
      waitUntil([&] { return probe.standardOutput().find("frame 3 at ") != std::string::npos; },
                kStartSeconds))
      << probe.standardOutput();
  // Read once the third frame has begun, by which time the first two have failed and been
  // reported.
  const std::string errors = probe.standardError();
  const std::string line = "orbelia: frame failed: from a frame\n";
  // Each further search starts one character past the last find, so the same report is not found
  // twice. Two must be there and a third must not.
  const auto first = errors.find(line);
  ASSERT_NE(first, std::string::npos) << errors;
  EXPECT_NE(errors.find(line, first + 1), std::string::npos) << errors;
  EXPECT_EQ(errors.find(line, errors.find(line, first + 1) + 1), std::string::npos)
      << "one report for each failed frame: " << errors;
  const Window window = display_.findWindow(probe.pid());
  ASSERT_NE(window, 0u);
  display_.requestClose(window);
  EXPECT_EQ(probe.waitForExit(kEndSeconds), 0);
}

TEST_F(OrbeliaProgram, FullScreenSaverCoversTheScreenHidesThePointerAndEndsWhenItMoves) {
  // Parks the pointer before the saver starts, so that the single move further down is the first
  // one it sees.
  display_.movePointer(20, 20);
  auto program = start({"-fullscreen"});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u);
  // Polls for the size because a window can be viewable before it has been given the whole screen.
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto geometry = display_.geometry(window);
        return geometry && geometry->width == display_.screenWidth() &&
               geometry->height == display_.screenHeight();
      },
      kStartSeconds))
      << "the saver does not cover the screen";
  const auto states = display_.atomListProperty(window, "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end());
  ASSERT_TRUE(waitForSky(window));
  EXPECT_FALSE(display_.pointerVisible()) << "the pointer shows over the saver";

  // A second saver ends at once and leaves the first one running.
  ScratchFolder secondOutput;
  // Shares the first saver's configuration folder but has its own place for output. It is expected
  // to find the first one running and to step back with code 0, which is no error.
  ChildProcess second(ORBELIA_PROGRAM, {"-fullscreen"}, {{"XDG_CONFIG_HOME", configHome()}},
                      secondOutput.path());
  EXPECT_EQ(second.waitForExit(kEndSeconds), 0);
  EXPECT_TRUE(program->running());

  // One pixel from where the pointer was parked: the smallest move there is has to end the saver.
  display_.movePointer(21, 20);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << "moving the pointer did not end the saver";
  const auto values = storedSettings();
  // Ending by a pointer move writes the settings, as a typed key does in the desktop window.
  ASSERT_EQ(values.size(), 5u) << readFile(settingsPath()).value_or("(no settings file)");
  EXPECT_EQ(doubleOf(values.at(form::focalLengthValueName())), 50.0);
  EXPECT_EQ(values.at(form::showHudValueName()).type, platform::ValueType::dword);
}

// A settings file with bad lines: the saver starts and draws, says on stderr what it ignored,
// and at its end writes the sound value of each bad setting and keeps each good one.
struct BadSettingsCase {
  // Doubles as the last part of the test's name, so it is kept to letters and digits.
  const char* name;
  std::string body;  // the lines after the section header
  // Pieces of text each of which must appear somewhere on stderr; their order does not matter.
  std::vector<std::string> stderrHas;
  double focalLength;  // as written back
  std::uint32_t showHud, spareFlag;
};

// GoogleTest finds this by the argument's type and uses it in its messages. Without it a case
// would be printed as the raw bytes of the struct.
void PrintTo(const BadSettingsCase& c, std::ostream* out) { *out << c.name; }

// Writes a double the way the settings file holds binary data: two hex digits per byte, in memory
// order. On a little-endian machine 40 gives 0000000000004440, the same text the options test
// stores by hand.
std::string hexOf(double value) {
  unsigned char bytes[8];
  std::memcpy(bytes, &value, 8);
  std::string text;
  for (unsigned char byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

// Makes 64 KiB of bytes that look random but are the same at each call. The product is unsigned
// and wraps at 32 bits, and its top byte is kept: i = 1 gives 0x9e, i = 2 gives 0x3c. The sameness
// matters, as the test recognises this case by building the junk again and comparing.
std::string junkBytes() {
  std::string junk;
  for (int i = 0; i < 64 * 1024; ++i) junk += static_cast<char>((i * 2654435761u) >> 24);
  return junk;
}

const BadSettingsCase kBadSettingsCases[] = {
    {"BinaryJunk", junkBytes(), {"settings.ini: ignored line 1 "}, 50, 1, 1},
    {"TenMegabyteLine",
     "ShowHud=dword:0\nFocalLength=binary:" + std::string(10 * 1024 * 1024, '0') + "\n",
     {"ignored the stored FocalLength: binary data (5242880 bytes) where an 8-byte"},
     50,
     0,
     1},
    {"DecimalComma",
     "FocalLength=binary:" + hexOf(35) + "\nShowHud=dword:0,5\n",
     {"ignored line 3 'ShowHud=dword:0,5': a dword is written as decimal digits"},
     35,
     1,
     1},
    {"NotANumber",
     "FocalLength=binary:" + hexOf(std::nan("")) + "\nShowHud=dword:nan\nSpareFlag=dword:0\n",
     {"the stored focal length nan cannot be used; using 1", "'ShowHud=dword:nan'"},
     1,
     1,
     0},
    {"Infinite",
     "FocalLength=binary:" + hexOf(HUGE_VAL) + "\nSpareFlag=dword:inf\nShowHud=dword:0\n",
     {"the stored focal length inf cannot be used; using 1", "'SpareFlag=dword:inf'"},
     1,
     0,
     1},
    {"NegativeAndHuge",
     "FocalLength=binary:" + hexOf(-5) +
         "\nShowHud=dword:-1\nSpareFlag=dword:99999999999\nHookKeyboard=dword:0\n",
     {"focal length -5 cannot be used", "'ShowHud=dword:-1'", "a dword is at most 4294967295"},
     1,
     1,
     1},
    {"HugeFocalLength",
     "FocalLength=binary:" + hexOf(1e300) + "\n",
     {"the stored focal length 1e+300 cannot be used; using 1"},
     1,
     1,
     1},
    {"DuplicateKeys",
     "ShowHud=dword:1\nFocalLength=binary:" + hexOf(40) + "\nShowHud=dword:0\n",
     {"ignored line 2 'ShowHud': given again on line 4, which counts"},
     40,
     0,
     1},
};

class BadSettingsFile : public OrbeliaProgram,
                        public ::testing::WithParamInterface<BadSettingsCase> {};

// Stores the case's file, runs the full-screen saver until it has drawn, ends it by a pointer move
// so that it writes its settings, and then checks both what it said and what it stored.
TEST_P(BadSettingsFile, StartsDrawsSaysWhatItIgnoredAndWritesSoundValues) {
  const BadSettingsCase& c = GetParam();
  ASSERT_EQ(system(("mkdir -p '" + settingsFolder() + "'").c_str()), 0);
  const std::string header = c.body == junkBytes() ? "" : "[" + form::settingsKeyPath() + "]\n";
  writeFile(settingsPath(), header + c.body);
  display_.movePointer(30, 30);
  auto program = start({"-fullscreen"});
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u) << program->standardError();
  EXPECT_TRUE(waitForSky(window)) << "it does not draw";
  display_.movePointer(31, 30);
  // An assertion that stops the test here, since the messages and the file are complete only once
  // the program has ended.
  ASSERT_EQ(program->waitForExit(kEndSeconds), 0) << "moving the pointer did not end the saver";
  const std::string errors = program->standardError();
  for (const std::string& expected : c.stderrHas) {
    EXPECT_NE(errors.find(expected), std::string::npos) << "missing '" << expected << "' in\n"
                                                        << errors;
  }
  // Bounds the number of messages, not just their presence. The junk holds a line feed in about
  // one byte of 256, so some 256 lines; a message for each would go far past 16.
  EXPECT_LT(std::count(errors.begin(), errors.end(), '\n'), 16) << "stderr floods:\n" << errors;
  const auto values = storedSettings();
  // However little of the file was usable, the full set of five is written back. The file's text
  // is cut to 400 characters for the message.
  ASSERT_EQ(values.size(), 5u)
      << readFile(settingsPath()).value_or("(no settings file)").substr(0, 400);
  EXPECT_EQ(doubleOf(values.at(form::focalLengthValueName())), c.focalLength);
  EXPECT_EQ(platform::dwordOf(values.at(form::showHudValueName())), c.showHud);
  EXPECT_EQ(platform::dwordOf(values.at(form::spareFlagValueName())), c.spareFlag);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsFile, ::testing::ValuesIn(kBadSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file the user may not write, or whose folder they may not write, is left as it
// was; the saver still runs, ends cleanly and says why nothing was written. As root, which
// may write anything, the saver runs as nobody.
class UnwritableSettings : public OrbeliaProgram,
                           public ::testing::WithParamInterface<const char*> {};

// Locks either the file or its folder, runs the saver to its usual end and checks that the stored
// text is unchanged and that stderr names the reason.
TEST_P(UnwritableSettings, AreLeftAsTheyWereAndTheSaverStillEndsCleanly) {
  const bool folderLocked = std::string(GetParam()) == "Folder";
  const std::string stored = "[" + form::settingsKeyPath() + "]\n" + form::showHudValueName() +
                             "=dword:0\n" + form::focalLengthValueName() + "=binary:" + hexOf(42) +
                             "\n";
  ASSERT_EQ(system(("mkdir -p '" + settingsFolder() + "'").c_str()), 0);
  writeFile(settingsPath(), stored);
  // The saver may run as another user, who has to pass through these two folders to reach the
  // settings at all. Otherwise it would fail to read them, which is a different case.
  ASSERT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(configHome().c_str(), 0755), 0);
  // Just one of the two is locked in each case. "Folder" makes the folder read-only around a file
  // that may be written; "File" makes the file read-only in a folder where new files may be made.
  // In the second, putting a new file in the old one's place would be possible, so the unchanged
  // text below shows that it was not done.
  ASSERT_EQ(::chmod(settingsFolder().c_str(), folderLocked ? 0555 : 0777), 0);
  ASSERT_EQ(::chmod(settingsPath().c_str(), folderLocked ? 0666 : 0444), 0);

  display_.movePointer(40, 40);
  // Passed on directly, as start() can run only the program itself and not setpriv in front of it.
  // Turning off Mesa's shader cache spares the run as nobody from writing one.
  Environment environment{{"XDG_CONFIG_HOME", configHome()},
                          {"XSCREENSAVER_WINDOW", std::nullopt},
                          {"MESA_SHADER_CACHE_DISABLE", "true"}};
  std::unique_ptr<ChildProcess> program;
  // Root passes the permission checks, so the modes set above would stop nothing. setpriv changes
  // the user and then replaces itself with the program, which keeps the process id; the search for
  // the window by that id works in both branches.
  if (::geteuid() == 0) {
    program = std::make_unique<ChildProcess>(
        "setpriv",
        std::vector<std::string>{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                 ORBELIA_PROGRAM, "-fullscreen"},
        environment, scratch_.path());
  } else {
    program = std::make_unique<ChildProcess>(
        ORBELIA_PROGRAM, std::vector<std::string>{"-fullscreen"}, environment, scratch_.path());
  }
  const Window window = waitForTopLevel(*program);
  ASSERT_NE(window, 0u) << program->standardError();
  EXPECT_TRUE(waitForSky(window));
  display_.movePointer(41, 40);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << program->standardError();
  ::chmod(settingsFolder().c_str(), 0700);
  EXPECT_EQ(readFile(settingsPath()), stored);
  // No temporary file may be left beside the settings, which matters in the "File" case, where one
  // could have been created.
  EXPECT_EQ(listFolder(settingsFolder()), std::vector<std::string>{"settings.ini"});
  const std::string errors = program->standardError();
  // Two messages are expected: this one with the path and the system's reason, and a plain one
  // that the settings were not saved.
  EXPECT_NE(errors.find("cannot write " + settingsPath() + ": Permission denied"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("the settings could not be written"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Locked, UnwritableSettings, ::testing::Values("File", "Folder"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(OrbeliaProgram, AKilledSaverFreesItsNameForTheNext) {
  auto first = start({"-fullscreen"});
  ASSERT_NE(waitForTopLevel(*first), 0u);
  // SIGKILL cannot be caught, so the saver has no chance to give up its name; it must come free
  // through the process's death alone.
  first->signal(SIGKILL);
  // nullopt is also the answer for a program still running, so the next line makes sure that it
  // was the signal that ended it.
  EXPECT_EQ(first->waitForExit(kEndSeconds), std::nullopt);
  EXPECT_TRUE(first->exitedBySignal());
  auto next = start({"-fullscreen"});
  // Were the name still taken, this saver would step back at once, as the second one does in the
  // full-screen test, and no window would appear.
  EXPECT_NE(waitForTopLevel(*next), 0u) << "the name stayed taken after its holder died";
  next->signal(SIGTERM);
  EXPECT_EQ(next->waitForExit(kEndSeconds), 0);
}

// The test looks for the program's windows while they come and go: a request about one that
// has just gone is answered as "no such window", never the end of the test process.
TEST(TestDisplayErrors, AWindowGoneMeanwhileIsAnsweredAsNone) {
  TestDisplay display;
  const Window gone = display.createHostWindow(20, 20);
  display.destroyWindow(gone);
  // The count covers the whole test process, so the errors caused here are measured as a
  // difference.
  const int before = xErrorsSeen().count;
  EXPECT_FALSE(display.geometry(gone));
  EXPECT_EQ(display.textProperty(gone, "WM_NAME"), "");
  EXPECT_EQ(display.cardinalProperty(gone, "_NET_WM_PID"), -1);
  EXPECT_TRUE(display.children(gone).empty());
  EXPECT_TRUE(display.gridColours(gone).empty());
  EXPECT_GE(xErrorsSeen().count - before, 4) << "each request about it was refused";
  EXPECT_EQ(xErrorsSeen().lastCode, BadWindow);
  // The root window still exists, so an answer about it shows that the errors did not cost the
  // connection.
  EXPECT_NE(display.geometry(display.root()), std::nullopt) << "the connection still serves";
}

// Whether a process runs (a zombie has ended; its parent, whoever that is now, reaps it).
bool processRuns(pid_t pid) {
  // The state letter follows the command's name, which stands in parentheses and may hold some
  // itself, so the last closing one is looked for. In "4711 (sleep) S 1" it is at position 11 and
  // the letter two further, at 13. No file means that the process is gone and reaped.
  const auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const auto state = stat->rfind(')');
  return state != std::string::npos && state + 2 < stat->size() && (*stat)[state + 2] != 'Z';
}

// A test process that dies without its destructors (killed, or ended by a library's exit())
// takes what it started with it.
TEST(TestProcesses, EndWithTheTestProcessHoweverItEnds) {
  ScratchFolder scratch;
  // Carries the sleeper's process id from the forked process to this one, which has no other way
  // to learn it.
  int pipeFds[2] = {-1, -1};
  ASSERT_EQ(pipe(pipeFds), 0);
  // The fork plays the test process that dies early; this one stays to watch what becomes of the
  // sleeper.
  const pid_t testProcess = fork();
  ASSERT_GE(testProcess, 0);
  if (testProcess == 0) {
    close(pipeFds[0]);
    // An exception must not leave this block, or the forked copy would go on through the rest of
    // the test run. With _exit(2) nothing has been written to the pipe, and the parent sees that
    // as a short read.
    try {
      ChildProcess sleeper("sleep", {"60"}, {}, scratch.path());
      const pid_t started = sleeper.pid();
      [[maybe_unused]] const ssize_t n = write(pipeFds[1], &started, sizeof started);
      _exit(1);  // here, with the sleeper's owner still in scope: no destructor ends it
    } catch (...) {
      _exit(2);
    }
  }
  // The parent's copy of the writing end has to go first: as long as it is open, read would wait
  // for ever if the forked process ended without writing.
  close(pipeFds[1]);
  pid_t sleeper = -1;
  const ssize_t n = read(pipeFds[0], &sleeper, sizeof sleeper);
  close(pipeFds[0]);
  int status = 0;
  // Reaps the forked process and makes sure that it is dead before the sleeper is judged. It comes
  // before the assertion on the read, so a failed start leaves no zombie either.
  waitpid(testProcess, &status, 0);
  ASSERT_EQ(n, ssize_t(sizeof sleeper)) << "the sleeper did not start";
  // The sleeper is not this process's child, so it cannot be waited for and /proc is asked. It
  // would sleep for 60 s by itself, so an end within 10 s comes from its starter's death.
  const bool ended = waitUntil([&] { return !processRuns(sleeper); }, kEndSeconds);
  // Cleans up after a failure, so that the sleeper does not stay for the rest of its minute.
  if (!ended) kill(sleeper, SIGKILL);
  EXPECT_TRUE(ended) << "the process outlived the test process that started it";
}

struct EmbedCase {
  const char* name;
  // A function because the host's id is known only when the test runs, long after the table is
  // built.
  std::vector<std::string> (*arguments)(Window host);
  bool viaEnvironment;  // XScreenSaver's way: the window in $XSCREENSAVER_WINDOW
};

void PrintTo(const EmbedCase& c, std::ostream* out) { *out << c.name; }

// Three spellings of the option and XScreenSaver's two ways must lead to the same result. A host
// with the id 4194305 is given as "4194305" in the first case and as "0x400001" in the others,
// whether as an argument or in the environment.
const EmbedCase kEmbedCases[] = {
    {"WindowIdDecimal",
     [](Window host) {
       return std::vector<std::string>{"-window-id", std::to_string(host)};
     },
     false},
    {"WindowIdHex",
     [](Window host) {
       return std::vector<std::string>{"-window-id", hex(host)};
     },
     false},
    {"WindowIdDoubleDash",
     [](Window host) {
       return std::vector<std::string>{"--window-id", hex(host)};
     },
     false},
    {"XScreenSaverRoot", [](Window) { return std::vector<std::string>{"-root"}; }, true},
    {"XScreenSaverNoOption", [](Window) { return std::vector<std::string>{}; }, true},
};

class EmbeddedWindow : public OrbeliaProgram, public ::testing::WithParamInterface<EmbedCase> {};

// Follows an embedded run from start to end: the child fills the host, takes on its new size, and
// the program ends with code 0 when the host is destroyed.
TEST_P(EmbeddedWindow, FillsTheHostFollowsItsSizeAndEndsWhenItGoes) {
  const Window host = display_.createHostWindow(320, 200);
  Environment environment;
  // Set before start(), which would otherwise remove the variable; the cases that pass an option
  // rely on that removal.
  if (GetParam().viaEnvironment) environment["XSCREENSAVER_WINDOW"] = hex(host);
  auto program = start(GetParam().arguments(host), environment);

  const Window child = waitForChild(host, 320, 200);
  ASSERT_NE(child, 0u) << "no 320 x 200 window inside the host";
  const auto geometry = display_.geometry(child);
  EXPECT_EQ(geometry->x, 0);
  EXPECT_EQ(geometry->y, 0);
  EXPECT_TRUE(waitForSky(child));

  display_.resizeWindow(host, 400, 240);
  // The same id has to come back, so the window itself was resized and not replaced by a new one.
  EXPECT_EQ(waitForChild(host, 400, 240), child) << "the window did not follow the host's size";

  display_.destroyWindow(host);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << "the program outlived its window";
  // Unlike the full-screen saver, an embedded run leaves no settings file, even though it ends
  // cleanly.
  EXPECT_FALSE(readFile(settingsPath())) << "an embedded run wrote the settings";
  EXPECT_EQ(program->standardError(), "") << "losing its window is no error";
}

INSTANTIATE_TEST_SUITE_P(Ways, EmbeddedWindow, ::testing::ValuesIn(kEmbedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrbeliaProgram, RootWithoutXScreenSaverFillsTheScreenBeneathOtherWindows) {
  // Any other window on the desktop; the test's host windows are plain white.
  const Window other = display_.createHostWindow(200, 100);
  auto program = start({"-root"});
  Window window = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        // Found through its class and process id, like a desktop window, and accepted once it is
        // viewable and exactly as large as the screen.
        window = display_.findWindow(program->pid());
        const auto geometry = window ? display_.geometry(window) : std::nullopt;
        return geometry && geometry->viewable && geometry->width == display_.screenWidth() &&
               geometry->height == display_.screenHeight();
      },
      kStartSeconds))
      << "no window covering the screen";
  EXPECT_TRUE(waitForSky(window));
  // Lists the root's direct children, so finding the saver's window here also shows that it was
  // not put inside another window.
  const auto stack = display_.children(display_.root());  // bottom first
  const auto position = [&](Window w) { return std::find(stack.begin(), stack.end(), w); };
  ASSERT_NE(position(window), stack.end()) << "not drawn in place of the root window";
  EXPECT_LT(position(window), position(other)) << "it lies over the other windows";
  for (const Rgb& colour : display_.gridColours(other)) {
    // Three full channels add up to 765, a sum only pure white reaches, so a single point showing
    // the sky would fail.
    EXPECT_EQ(colour.red + colour.green + colour.blue, 3 * 255) << "the other window is covered";
  }
  program->signal(SIGTERM);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
}

TEST_F(OrbeliaProgram, PreviewEmbedsInTheHostWindowAndEndsWhenItGoes) {
  // The size of the preview on Windows' display settings page.
  const Window host = display_.createHostWindow(152, 112);
  // The host's id goes in as a decimal number after -preview; from there on the course is that of
  // the embedded window.
  auto program = start({"-preview", std::to_string(host)});
  const Window child = waitForChild(host, 152, 112);
  ASSERT_NE(child, 0u) << "no 152 x 112 preview inside the host";
  EXPECT_TRUE(waitForSky(child));
  display_.destroyWindow(host);
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0) << "the preview outlived its host";
  EXPECT_EQ(program->standardError(), "") << "losing its host is no error";
}

// One faulty command line with the exit code and the message expected of it.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  // nullopt removes the variable for the run; a text sets it, as in the case where the fault lies
  // in the variable and not in an argument.
  std::optional<std::string> xscreensaverWindow;
  int exitCode;
  // Part of the message, so the cases do not depend on how the rest of stderr is worded.
  const char* stderrHas;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class BadCommandLine : public OrbeliaProgram,
                       public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(BadCommandLine, EndsWithAMessageAndNoWindow) {
  const auto& param = GetParam();
  // Hands over the variable in both cases, set or removed, and start() keeps this entry over its
  // own default.
  auto program = start(param.arguments, {{"XSCREENSAVER_WINDOW", param.xscreensaverWindow}});
  EXPECT_EQ(program->waitForExit(kEndSeconds), param.exitCode);
  EXPECT_NE(program->standardError().find(param.stderrHas), std::string::npos)
      << "stderr: " << program->standardError();
  // Asked after the exit, so it shows that no window was left, while the exit code and the message
  // show why the program ended.
  EXPECT_EQ(display_.findWindow(program->pid()), 0u);
}

// A command line that cannot be understood ends with 2, a well-formed one that names a window
// which does not exist with 1. Some values sit on an edge: 100001 is one past the largest delay,
// 4000 nines fit no integer type, and "-5" must be taken as the value of -preview and not as an
// option. The non-ASCII option has to come back in the message byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(
        CommandLineCase{"UnknownOption", {"--bogus"}, std::nullopt, 2, "unknown option '--bogus'"},
        CommandLineCase{"WindowsSwitch", {"/s"}, std::nullopt, 2, "unknown option '/s'"},
        CommandLineCase{"MissingId", {"-window-id"}, std::nullopt, 2, "needs a window id"},
        CommandLineCase{
            "IdNotANumber", {"-window-id", "zz"}, std::nullopt, 2, "'zz' is not a window id"},
        CommandLineCase{
            "PreviewIdZero", {"-preview", "0"}, std::nullopt, 2, "'0' is not a window id"},
        CommandLineCase{
            "PreviewIdNegative", {"-preview", "-5"}, std::nullopt, 2, "'-5' is not a window id"},
        CommandLineCase{"PreviewIdHuge",
                        {"-preview", std::string(4000, '9')},
                        std::nullopt,
                        2,
                        "is not a window id"},
        CommandLineCase{"NonAscii",
                        {"-f\xc3\xbcllscreen"},
                        std::nullopt,
                        2,
                        "unknown option '-f\xc3\xbcllscreen'"},
        CommandLineCase{
            "BadXScreenSaverWindow", {"-root"}, "garbage", 2, "XSCREENSAVER_WINDOW 'garbage'"},
        CommandLineCase{"DelayBeyondItsRange",
                        {"-root", "-delay", "100001"},
                        std::nullopt,
                        2,
                        "option '-delay' takes a whole number from 0 to 100000, not '100001'"},
        CommandLineCase{"FocalLengthWithoutValue",
                        {"--focal-length"},
                        std::nullopt,
                        2,
                        "option '--focal-length' needs a number from 30 to 70"},
        CommandLineCase{"AtNotAMoment",
                        {"-at", "2026-12-17 14:00"},
                        std::nullopt,
                        2,
                        "option '-at' takes a moment in UTC such as 2026-12-17T14:00Z, not "
                        "'2026-12-17 14:00'"},
        // A window id that names no window: the display is there, the window is not.
        CommandLineCase{
            "NoSuchWindow", {"-window-id", "0x7ffffff"}, std::nullopt, 1, "does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrbeliaProgram, HelpListsTheOptionsAndEndsWithZero) {
  auto program = start({"--help"});
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
  const std::string usage = program->standardOutput();
  // The texts include the placeholders for values, so the check covers how an option is used as
  // well as its name.
  for (const char* option : {"-window", "-root", "-window-id ID", "-fullscreen", "-preview ID",
                             "-delay USEC", "-fps, --no-fps", "-focal-length MM",
                             "-constellations, --no-constellations", "-hud, --no-hud"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Help that was asked for belongs on standard output; nothing may go to stderr.
  EXPECT_EQ(program->standardError(), "");
}

TEST_F(OrbeliaProgram, EphemerisPrintsTheRealSkysBodiesAndTheSubsolarPointAndEndsWithZero) {
  // The December solstice of 2026 (21 December 20:50 UTC): the Sun at its lowest declination.
  auto program = start({"-ephemeris", "2026-12-21T20:50Z"});
  EXPECT_EQ(program->waitForExit(kEndSeconds), 0);
  const std::string out = program->standardOutput();
  // Matches one body per line: the name, right ascension and declination in degrees with six
  // decimals, and the distance in whole kilometres. Lines of another form are passed over and then
  // show up as missing names below.
  const std::regex body(R"((\w+) ra (\d+\.\d{6}) dec (-?\d+\.\d{6}) km (\d+)\n)");
  std::set<std::string> names;
  for (std::sregex_iterator m(out.begin(), out.end(), body), end; m != end; ++m) {
    names.insert((*m)[1]);
    if ((*m)[1] == "Sun") {
      // At the December solstice the Sun stands at 18 h of right ascension, which is 18 x 15 = 270
      // degrees. The half degree allowed leaves room for the shift between the two equinoxes.
      EXPECT_NEAR(std::stod((*m)[2]), 270, 0.5) << out;
      // J2000's equinox lies 0.37° west of that date's; near RA 18 h its equator hardly moves.
      EXPECT_NEAR(std::stod((*m)[3]), -23.44, 0.05) << out;
    }
  }
  // The Earth is not asked for, as the positions are those seen from it; the Moon is there
  // instead.
  for (const char* name : {"Sun", "Mercury", "Venus", "Moon", "Mars", "Jupiter", "Saturn", "Uranus",
                           "Neptune", "Pluto"}) {
    EXPECT_TRUE(names.count(name)) << name << " missing from:\n" << out;
  }
  std::smatch subsolar;
  ASSERT_TRUE(std::regex_search(out, subsolar,
                                std::regex(R"(\nSubsolar lat (-?\d+\.\d+) lon (-?\d+\.\d+)\n$)")))
      << out;
  // The Sun stands overhead where the latitude equals its declination, so this figure agrees with
  // the Sun's line above to within the tolerance.
  EXPECT_NEAR(std::stod(subsolar[1]), -23.43, 0.05);
  EXPECT_EQ(program->standardError(), "");
}

}  // namespace
}  // namespace orbelia::e2e

// Each run of this program gets a display of its own, so that CTest may run its tests side by
// side. Exit code 77 tells CTest the test was skipped: Xvfb is not installed.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests runs none of them and needs no display, so it also works where no X server
  // can be started. The flag can be read only after InitGoogleTest has parsed the arguments.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  std::string error;
  // Held until main returns, so the display outlives the tests that connect to it.
  const auto display = orbelia::e2e::PrivateDisplay::start("1024x768x24", error);
  if (!display) {
    std::printf("x11 tests: no display of their own: %s\n", error.c_str());
    // The wording of the error decides: a message with "installed" in it counts as a missing
    // server and skips the run with 77, while another failure to start ends with 1 and fails it.
    return error.find("installed") != std::string::npos ? 77 : 1;
  }
  return RUN_ALL_TESTS();
}
