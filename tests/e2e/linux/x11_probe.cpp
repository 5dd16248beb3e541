// A window of the X11 backend alone, without the saver: it prints on stdout what reaches the
// form (show, resize, each typed character, a timer tick, its GL context's end) so the tests
// can read it back. With --failing-frames its first two frames throw, and each frame line carries
// the milliseconds since the start; with --embed ID its window is drawn inside that window.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/x11/X11Backend.h"

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  using namespace orbelia::platform;
  x11::X11Options options;
  options.ignoreWindowStyle = true;
  bool failingFrames = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--failing-frames") == 0) {
      failingFrames = true;
    } else if (std::strcmp(argv[i], "--embed") == 0 && i + 1 < argc) {
      options.embedIn = std::strtoul(argv[++i], nullptr, 0);
    } else {
      std::fprintf(stderr, "x11_probe: unknown argument '%s'\n", argv[i]);
      return 2;
    }
  }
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
  // A display list made in the form's context, to see whether it is still there at its end.
  GLuint list = 0;
  form->onShow = [&] {
    say("shown");
    if (form->makeCurrent()) {
      list = glGenLists(1);
      glNewList(list, GL_COMPILE);
      glEndList();
    }
  };
  form->onContextEnding = [&](bool current) {
    const bool listThere = current && list != 0 && glIsList(list) == GL_TRUE;
    say(std::string("context ending current=") + (current ? "1" : "0") +
        " list=" + (listThere ? "1" : "0"));
  };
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
  int frames = 0;
  platform.application.onIdle = [&] {
    if (!failingFrames) return Application::kWaitForMessage;
    ++frames;
    const auto sinceStart = std::chrono::steady_clock::now() - started;
    say("frame " + std::to_string(frames) + " at " +
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count()));
    if (frames <= 2) throw std::runtime_error("from a frame");
    return Application::kWaitForMessage;
  };

  platform.application.setMainForm(form.get());
  platform.application.run();
  say("ended");
  return 0;
}
