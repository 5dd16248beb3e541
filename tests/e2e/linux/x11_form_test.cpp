// The X11 backend's form on the test display, in this process: what it asks the window
// manager for once its window is mapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/x11/X11Backend.h"
#include "tests/e2e/linux/X11TestSupport.h"

namespace orbelia::e2e {
namespace {

bool lists(const std::vector<std::string>& atoms, const char* name) {
  return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
}

TEST(X11Form, MaximisingAShownWindowAsksForBothMaximisedStatesAndRestoringDropsBoth) {
  std::string error;
  auto backend = platform::x11::X11Backend::open({}, error);
  ASSERT_TRUE(backend) << error;
  platform::Platform& platform = backend->platform();
  auto form = platform.createForm();
  form->setCaption("x11 form test");
  form->setBounds({40, 40, 360, 280});
  form->setVisible(true);
  const Window window = static_cast<Window>(form->handle());
  ASSERT_NE(window, 0u);

  TestDisplay display;
  const auto state = [&] { return display.atomListProperty(window, "_NET_WM_STATE"); };
  const auto pump = [&] { platform.application.processMessages(); };
  ASSERT_TRUE(waitUntil(
      [&] {
        pump();
        const auto geometry = display.geometry(window);
        return geometry && geometry->viewable;
      },
      10))
      << "the window was never mapped";

  form->setMaximized(true);
  const bool both = waitUntil(
      [&] {
        pump();
        const auto atoms = state();
        return lists(atoms, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               lists(atoms, "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      10);
  EXPECT_TRUE(both) << "the window manager was not asked to maximise both ways";

  form->setMaximized(false);
  const bool neither = waitUntil(
      [&] {
        pump();
        const auto atoms = state();
        return !lists(atoms, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               !lists(atoms, "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      10);
  EXPECT_TRUE(neither) << "restoring left a maximised state behind";
  form->sendClose();
}

// The clock line as the X11 backend formats it: the time of day now, written as the locale
// of LC_TIME writes it (the program entry takes LC_TIME from the user's environment).
TEST(X11Clock, WritesTheTimeNowAsTheLocaleDoes) {
  std::string error;
  auto backend = platform::x11::X11Backend::open({}, error);
  ASSERT_TRUE(backend) << error;
  const std::string before = std::setlocale(LC_TIME, nullptr);
  struct Case {
    const char* locale;
    bool twelveHours;  // "01:05:07 PM" rather than "13:05:07"
  };
  int tried = 0;
  for (const Case& c : {Case{"de_DE.UTF-8", false}, Case{"en_US.UTF-8", true}}) {
    if (std::setlocale(LC_TIME, c.locale) == nullptr) continue;  // scripts/setup makes both
    ++tried;
    const std::time_t now = std::time(nullptr);
    const std::string text = backend->platform().os.formatLocalTimeNow();
    std::tm local{};
    localtime_r(&now, &local);
    int hours = -1, minutes = -1, seconds = -1;
    char marker[8] = {};
    const int read = std::sscanf(text.c_str(), "%d:%d:%d %7s", &hours, &minutes, &seconds, marker);
    ASSERT_GE(read, 3) << c.locale << ": '" << text << "'";
    EXPECT_EQ(read == 4, c.twelveHours) << c.locale << ": '" << text << "'";
    if (c.twelveHours) {
      EXPECT_TRUE(std::string(marker) == (local.tm_hour < 12 ? "AM" : "PM")) << text;
      hours = hours % 12 + (local.tm_hour < 12 ? 0 : 12);
    }
    // Within two seconds of the time the test read before.
    const int readS = (hours * 60 + minutes) * 60 + seconds;
    const int nowS = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    EXPECT_LE((readS - nowS + 86400) % 86400, 2) << c.locale << ": '" << text << "'";
  }
  std::setlocale(LC_TIME, before.c_str());
  if (tried == 0) GTEST_SKIP() << "neither de_DE.UTF-8 nor en_US.UTF-8 here (scripts/setup)";
}

}  // namespace
}  // namespace orbelia::e2e
