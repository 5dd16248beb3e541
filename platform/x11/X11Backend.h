// Everything the Linux program entry needs: opens the X display and builds the backend
// objects of one process, handed out as the platform layer's Platform.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/x11/SettingsFile.h"
#include "platform/x11/X11Application.h"
#include "platform/x11/X11Options.h"
#include "platform/x11/X11OsServices.h"
#include "platform/x11/X11Session.h"

namespace orbelia::platform::x11 {

class X11Backend {
 public:
  // Opens the display and installs the signal self-pipe; null with `error` set on failure.
  static std::unique_ptr<X11Backend> open(X11Options options, std::string& error);
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  // Valid while the backend lives; forms made by createForm must go before it.
  Platform& platform() { return platform_; }

 private:
  // X errors are reported instead of Xlib's exit; the previous handler comes back at the end.
  class ErrorHandlerScope {
   public:
    ErrorHandlerScope();
    ~ErrorHandlerScope();
    ErrorHandlerScope(const ErrorHandlerScope&) = delete;
    ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

   private:
    int (*previous_)(Display*, XErrorEvent*);
  };

  X11Backend(DisplayConnection display, X11Options options, std::string settingsDirectory);

  ErrorHandlerScope errorHandler_;
  X11Session session_;
  X11Application application_;
  X11OsServices os_;
  SettingsFileStore settings_;
  Platform platform_;
};

}  // namespace orbelia::platform::x11
