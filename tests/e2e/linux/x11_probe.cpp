// A window of the X11 backend alone, without the saver: it prints on stdout what reaches the
// form (show, resize, each typed character, a timer tick) so the tests can read it back.
#include <cstdio>
#include <string>

#include "platform/x11/X11Backend.h"

int main() {
  using namespace orbelia::platform;
  x11::X11Options options;
  options.ignoreWindowStyle = true;
  std::string error;
  auto backend = x11::X11Backend::open(options, error);
  if (!backend) {
    std::fprintf(stderr, "x11_probe: %s\n", error.c_str());
    return 1;
  }
  Platform& platform = backend->platform();
  const auto say = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };

  auto form = platform.createForm();
  form->setCaption("Orbelia Probe");
  form->setBounds({100, 100, 100 + 320, 100 + 240});
  form->onShow = [&] { say("shown"); };
  form->onResize = [&] {
    const Point size = form->clientSize();
    say("resize " + std::to_string(size.x) + "x" + std::to_string(size.y));
  };
  form->onKeyPress = [&](char& key) {
    say("key " + std::to_string(static_cast<unsigned char>(key)));
    if (key == 'q') form->sendClose();
  };
  // The loop has no idle work at all: only the timer's own wait can wake it for the tick.
  auto timer = platform.os.createTimer();
  timer->setIntervalMs(300);
  timer->onTimer = [&] {
    say("tick");
    timer->setEnabled(false);
  };
  timer->setEnabled(true);
  platform.application.onIdle = [] { return Application::kWaitForMessage; };

  platform.application.setMainForm(form.get());
  platform.application.run();
  say("ended");
  return 0;
}
