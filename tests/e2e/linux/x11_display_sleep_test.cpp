// The server's own blanking (`xset s activate`, `xset s reset`) seen by the backend in this
// process, and by the program, which then draws nothing and takes next to no processor time;
// the power-supply folder as the backend finds it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/x11/PowerSupply.h"
#include "platform/x11/X11Backend.h"
#include "tests/e2e/linux/X11TestSupport.h"

namespace orbelia::e2e {
namespace {

constexpr double kStartSeconds = 20;
constexpr double kToolSeconds = 10;

int runTool(const std::vector<std::string>& arguments, const ScratchFolder& scratch) {
  ChildProcess tool(arguments.front(), {arguments.begin() + 1, arguments.end()}, {},
                    scratch.path());
  return tool.waitForExit(kToolSeconds).value_or(-1);
}

// Always undone, so that no other test on this display starts blanked.
struct ServerBlanking {
  explicit ServerBlanking(const ScratchFolder& scratch) : scratch_(scratch) {}
  ~ServerBlanking() { runTool({"xset", "s", "reset"}, scratch_); }
  int activate() const { return runTool({"xset", "s", "activate"}, scratch_); }
  int reset() const { return runTool({"xset", "s", "reset"}, scratch_); }
  const ScratchFolder& scratch_;
};

TEST(DisplaySleep, TheBackendSeesTheServerBlankTheDisplayAndWakeIt) {
  ScratchFolder scratch;
  std::string error;
  auto backend = platform::x11::X11Backend::open({}, error);
  ASSERT_TRUE(backend) << error;
  platform::Platform& platform = backend->platform();
  auto form = platform.createForm();
  form->setBounds({40, 40, 360, 280});
  form->setVisible(true);
  const auto pumped = [&] {
    platform.application.processMessages();
    return form->displayAwake();
  };
  ASSERT_TRUE(pumped()) << "the display starts blanked";

  ServerBlanking blanking(scratch);
  ASSERT_EQ(blanking.activate(), 0);
  EXPECT_TRUE(waitUntil([&] { return !pumped(); }, 5)) << "the blanking went unnoticed";
  ASSERT_EQ(blanking.reset(), 0);
  EXPECT_TRUE(waitUntil(pumped, 5)) << "the display's return went unnoticed";
  form->sendClose();
}

// The variable points the backend at a folder of this test's; it is taken away again after.
struct PowerSupplyRoot {
  explicit PowerSupplyRoot(const std::string& path) {
    setenv(platform::x11::kPowerSupplyRootVariable, path.c_str(), 1);
  }
  ~PowerSupplyRoot() { unsetenv(platform::x11::kPowerSupplyRootVariable); }
};

void writeSupply(const std::string& folder, const std::string& type, const char* file,
                 const char* value) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/type") << type << '\n';
  std::ofstream(folder + "/" + file) << value << '\n';
}

TEST(PowerSupplies, TheBackendReadsTheFolderTheEnvironmentNamesAtEachLook) {
  ScratchFolder scratch;
  const std::string root = scratch.path() + "/power_supply";
  writeSupply(root + "/AC", "Mains", "online", "0");
  writeSupply(root + "/BAT0", "Battery", "status", "Discharging");
  const PowerSupplyRoot pointed(root);
  std::string error;
  auto backend = platform::x11::X11Backend::open({}, error);
  ASSERT_TRUE(backend) << error;
  platform::OsServices& os = backend->platform().os;
  EXPECT_EQ(os.powerFacts().source, platform::PowerSource::battery);
  writeSupply(root + "/AC", "Mains", "online", "1");
  EXPECT_EQ(os.powerFacts().source, platform::PowerSource::mains) << "the plug went unnoticed";
  EXPECT_FALSE(os.remoteSession());
}

// The program's processor time so far, in seconds, from /proc.
double processorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's name (which may hold blanks) in parentheses.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14 || number == 15) ticks += std::stoll(field);  // user and system time
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double processorShareOver(pid_t pid, double seconds) {
  const double before = processorSeconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return (processorSeconds(pid) - before) / seconds;
}

// "12.3 FPS  Time: …": the rate the caption showed at its last once-a-second update.
std::optional<double> captionRate(const TestDisplay& display, Window window) {
  const std::string caption = display.textProperty(window, "_NET_WM_NAME");
  const auto end = caption.find(" FPS");
  if (end == std::string::npos) return std::nullopt;
  return std::stod(caption.substr(0, end));
}

TEST(DisplaySleep, TheProgramRestsWhileTheServerBlanksAndDrawsAgainAtOnceAfter) {
  ScratchFolder scratch;
  TestDisplay display;
  ChildProcess program(ORBELIA_PROGRAM, {},
                       {{"XDG_CONFIG_HOME", scratch.path() + "/config"},
                        {"XSCREENSAVER_WINDOW", std::nullopt},
                        {platform::x11::kPowerSupplyRootVariable, scratch.path()}},
                       scratch.path());
  Window window = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        window = display.findWindow(program.pid());
        return window != 0 && captionRate(display, window).value_or(0) > 0;
      },
      kStartSeconds))
      << "no frames: " << program.standardError();
  // What the figure below is held against: drawing on this machine's GL costs plenty.
  const double drawingShare = processorShareOver(program.pid(), 3);
  EXPECT_GT(drawingShare, 0.02) << "drawing took next to nothing: the figure below proves nothing";

  ServerBlanking blanking(scratch);
  ASSERT_EQ(blanking.activate(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double restingShare = processorShareOver(program.pid(), 10);
  EXPECT_LT(restingShare, 0.01) << "while blanked; " << drawingShare << " while drawing";
  EXPECT_EQ(captionRate(display, window), 0.0) << "frames were drawn while blanked";

  ASSERT_EQ(blanking.reset(), 0);
  const auto woken = std::chrono::steady_clock::now();
  // The caption counts frames once a second: a frame drawn soon after the reset shows at
  // the next count at the latest, which is at most a second away.
  EXPECT_TRUE(waitUntil([&] { return captionRate(display, window).value_or(0) > 0; }, 2.2))
      << "no frames after the display came back";
  const double wakingS =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - woken).count();
  std::printf("processor share: %.4f drawing, %.4f blanked; frames shown %.2f s after waking\n",
              drawingShare, restingShare, wakingS);
  EXPECT_TRUE(program.running()) << program.standardError();
}

}  // namespace
}  // namespace orbelia::e2e
