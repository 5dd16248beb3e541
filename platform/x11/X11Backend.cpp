// Opening the X11 backend: the display, the X error policy, and the parts wired together.
#include "platform/x11/X11Backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/x11/X11Form.h"

namespace orbelia::platform::x11 {
namespace {

// A window that is gone (the preview host's, XScreenSaver's) is an answer, not a failure;
// anything else is reported and the program carries on, instead of Xlib's exit.
extern "C" int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "orbelia: X error %d (%s), request %d.%d\n", error->error_code, text,
               error->request_code, error->minor_code);
  return 0;
}

}  // namespace

X11Backend::ErrorHandlerScope::ErrorHandlerScope() : previous_(XSetErrorHandler(onXError)) {}

X11Backend::ErrorHandlerScope::~ErrorHandlerScope() { XSetErrorHandler(previous_); }

X11Backend::X11Backend(DisplayConnection display, X11Options options, std::string settingsDirectory)
    : session_(std::move(display), std::move(options)),
      application_(session_),
      os_(session_, application_),
      settings_(std::move(settingsDirectory)),
      platform_{application_, os_, settings_,
                [this] { return std::unique_ptr<Form>(std::make_unique<X11Form>(session_)); }} {}

std::unique_ptr<X11Backend> X11Backend::open(X11Options options, std::string& error) {
  const char* name = options.displayName.empty() ? nullptr : options.displayName.c_str();
  DisplayConnection display(XOpenDisplay(name));
  if (!display.get()) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    error = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
    return nullptr;
  }
  std::string settingsDirectory =
      options.settingsDirectory.empty() ? defaultSettingsDirectory() : options.settingsDirectory;
  std::unique_ptr<X11Backend> backend(
      new X11Backend(std::move(display), std::move(options), std::move(settingsDirectory)));
  const X11Session& session = backend->session_;
  if (const Window target = session.embedTarget();
      target != 0 && !windowExists(session.display(), target)) {
    char text[64];
    std::snprintf(text, sizeof text, "window 0x%lx does not exist", target);
    error = text;
    return nullptr;
  }
  return backend;
}

}  // namespace orbelia::platform::x11
