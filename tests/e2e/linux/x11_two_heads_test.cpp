// The full-screen saver on an X server with two monitors side by side whose primary is the second
// output, at the right: the HUD belongs on the primary. Needs Xorg with the dummy video driver,
// which scripts/lib/session.sh starts (as root).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "tests/e2e/linux/X11TestSupport.h"

namespace orbelia::e2e {
namespace {

constexpr double kStartSeconds = 30;
constexpr double kEndSeconds = 10;
constexpr int kLeftWidthPx = 1024;

// Starts the two heads, makes the right one primary, prints the display and waits for TERM.
constexpr const char* kServerScript = R"(
. "$1/scripts/lib/session.sh"
trap 'session_stop; exit 0' TERM
session_start_two_heads "$2" 1024x768 800x600 || exit 3
xrandr --output DUMMY1 --primary || exit 3
echo "display=$DISPLAY"
while :; do sleep 0.2; done
)";

class TwoHeads : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "Xorg with the dummy driver takes root here";
    server_ = std::make_unique<ChildProcess>(
        "bash",
        std::vector<std::string>{"-c", kServerScript, "two-heads", ORBELIA_SOURCE_DIR,
                                 scratch_.path() + "/two-heads"},
        std::map<std::string, std::optional<std::string>>{}, scratch_.path());
    std::string name;
    waitUntil(
        [&] {
          const std::string out = server_->standardOutput();
          const auto at = out.find("display=");
          if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            name = out.substr(at + 8, out.find('\n', at) - at - 8);
          }
          return !name.empty() || !server_->running();
        },
        kStartSeconds);
    if (name.empty()) {
      GTEST_SKIP() << "no two-monitor X server here: " << server_->standardError();
    }
    if (const char* previous = std::getenv("DISPLAY")) previousDisplay_ = previous;
    setenv("DISPLAY", name.c_str(), 1);
    display_.emplace();
  }

  void TearDown() override {
    display_.reset();
    if (previousDisplay_) setenv("DISPLAY", previousDisplay_->c_str(), 1);
    if (server_) {
      // Its trap stops Xorg; a kill would leave the server behind.
      server_->signal(SIGTERM);
      server_->waitForExit(kEndSeconds);
    }
  }

  // The program on both heads, with settings of its own.
  ChildProcess startFullScreen(const std::vector<std::string>& arguments) {
    return ChildProcess(
        ORBELIA_PROGRAM, arguments,
        {{"XDG_CONFIG_HOME", scratch_.path() + "/config"}, {"XSCREENSAVER_WINDOW", std::nullopt}},
        scratch_.path());
  }

  // The program's window once it is shown; 0 until then.
  Window viewableWindowOf(const ChildProcess& program) {
    const Window window = display_->findWindow(program.pid());
    const auto geometry = window ? display_->geometry(window) : std::nullopt;
    return geometry && geometry->viewable ? window : 0;
  }

  ScratchFolder scratch_;
  std::unique_ptr<ChildProcess> server_;
  std::optional<std::string> previousDisplay_;
  std::optional<TestDisplay> display_;
};

TEST_F(TwoHeads, TheHudLandsOnThePrimaryWhenItIsTheSecondOutput) {
  ChildProcess program = startFullScreen({"-fullscreen"});
  Window window = 0;
  ASSERT_TRUE(waitUntil([&] { return (window = viewableWindowOf(program)) != 0; }, kStartSeconds))
      << program.standardError();
  // The HUD panel's place at the top left of a view, at 96 DPI: white letters on a dark panel
  // (an area left undrawn would be light grey throughout).
  constexpr int kWidthPx = 190, kHeightPx = 28;
  const auto hudShows = [&](int viewLeftPx) {
    const auto colours = display_->regionColours(window, viewLeftPx + 8, 5, kWidthPx, kHeightPx);
    const auto dark = std::count_if(colours.begin(), colours.end(),
                                    [](const Rgb& c) { return c.red + c.green + c.blue < 300; });
    return countWhitish(colours) > 40 && 2 * dark > kWidthPx * kHeightPx;
  };
  EXPECT_TRUE(waitUntil([&] { return hudShows(kLeftWidthPx); }, kStartSeconds))
      << "no HUD at the top left of the primary monitor (the right-hand one)";
  // A few stars may shine there; the HUD's letters would be many more.
  EXPECT_LT(countWhitish(display_->regionColours(window, 8, 5, kWidthPx, kHeightPx)), 15)
      << "a HUD on the left-hand monitor, which is not the primary";
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(kEndSeconds), 0);
}

TEST_F(TwoHeads, ShownOnThePrimaryOnlyTheOtherHeadStaysBlack) {
  ChildProcess program = startFullScreen({"-fullscreen", "-primary-only"});
  Window window = 0;
  ASSERT_TRUE(waitUntil([&] { return (window = viewableWindowOf(program)) != 0; }, kStartSeconds))
      << program.standardError();
  // The primary, at the right, draws the scene with its HUD ...
  constexpr int kWidthPx = 190, kHeightPx = 28;
  EXPECT_TRUE(waitUntil(
      [&] {
        return countWhitish(
                   display_->regionColours(window, kLeftWidthPx + 8, 5, kWidthPx, kHeightPx)) > 40;
      },
      kStartSeconds))
      << "no HUD on the primary monitor";
  // ... and the left-hand monitor shows nothing at all: no sky, no stars, no HUD, where a view
  // would show the sky's blue bands and the window's grey where none drew.
  const auto notBlack = [&](int leftPx, int topPx, int widthPx, int heightPx) {
    const auto colours = display_->regionColours(window, leftPx, topPx, widthPx, heightPx);
    return std::count_if(colours.begin(), colours.end(),
                         [](const Rgb& c) { return c.red + c.green + c.blue > 0; });
  };
  EXPECT_EQ(notBlack(0, 0, 256, 192), 0) << "the left-hand monitor's top left is not black";
  EXPECT_EQ(notBlack(384, 288, 256, 192), 0) << "the left-hand monitor's middle is not black";
  EXPECT_EQ(notBlack(768, 576, 256, 192), 0) << "the left-hand monitor's bottom right is not black";
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(kEndSeconds), 0);
}

}  // namespace
}  // namespace orbelia::e2e
