// Internal to the X11 backend: whether the server has the display blanked (its own screen
// saver, told by the MIT-SCREEN-SAVER extension's events) or powered down (DPMS, looked at
// about once a second where the server has it).
#pragma once

#include <X11/Xlib.h>

#include <chrono>

#include "platform/x11/SharedLibrary.h"

namespace orbelia::platform::x11 {

class DisplaySleepWatch {
 public:
  DisplaySleepWatch(Display* display, Window root);
  DisplaySleepWatch(const DisplaySleepWatch&) = delete;
  DisplaySleepWatch& operator=(const DisplaySleepWatch&) = delete;

  // Takes the extension's notify events; true when the event was one.
  bool handleEvent(const XEvent& event);
  bool awake();

 private:
  // DPMSInfo's type; its header is kept out of the backend's other files.
  using DpmsInfoFn = Status (*)(Display*, unsigned short* level, unsigned char* enabled);

  Display* display_;
  SharedLibrary xss_{"libXss.so.1"};
  SharedLibrary xext_{"libXext.so.6"};
  bool hasScreenSaverEvents_ = false;
  int screenSaverEventBase_ = 0;
  bool blanked_ = false;
  DpmsInfoFn dpmsInfo_ = nullptr;  // null where the server cannot power the display down
  bool poweredDown_ = false;
  std::chrono::steady_clock::time_point nextDpmsLook_{};
};

}  // namespace orbelia::platform::x11
