// The X11 backend's form on the test display, in this process: what it asks the window
// manager for once its window is mapped.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace orbelia::e2e
