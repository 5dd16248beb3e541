// The server's blanking and DPMS state, turned into one fact for the form.
#include "platform/x11/X11DisplaySleep.h"

#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace orbelia::platform::x11 {
namespace {

// DPMS has no events: its state is asked for, often enough that drawing resumes soon after
// the display wakes, seldom enough to cost nothing.
constexpr std::chrono::seconds kDpmsLookInterval{1};

}  // namespace

DisplaySleepWatch::DisplaySleepWatch(Display* display, Window root) : display_(display) {
  const auto queryScreenSaver =
      xss_.find<decltype(&XScreenSaverQueryExtension)>("XScreenSaverQueryExtension");
  const auto selectInput = xss_.find<decltype(&XScreenSaverSelectInput)>("XScreenSaverSelectInput");
  const auto allocInfo = xss_.find<decltype(&XScreenSaverAllocInfo)>("XScreenSaverAllocInfo");
  const auto queryInfo = xss_.find<decltype(&XScreenSaverQueryInfo)>("XScreenSaverQueryInfo");
  int errorBase = 0;
  if (queryScreenSaver && selectInput && allocInfo && queryInfo &&
      queryScreenSaver(display_, &screenSaverEventBase_, &errorBase)) {
    hasScreenSaverEvents_ = true;
    selectInput(display_, root, ScreenSaverNotifyMask);
    // Started while the server's saver is on: the events only tell changes.
    if (XScreenSaverInfo* info = allocInfo()) {
      if (queryInfo(display_, root, info)) blanked_ = info->state == ScreenSaverOn;
      XFree(info);
    }
  }
  const auto queryDpms = xext_.find<decltype(&DPMSQueryExtension)>("DPMSQueryExtension");
  const auto capable = xext_.find<decltype(&DPMSCapable)>("DPMSCapable");
  int dpmsEventBase = 0, dpmsErrorBase = 0;
  if (queryDpms && capable && queryDpms(display_, &dpmsEventBase, &dpmsErrorBase) &&
      capable(display_)) {
    dpmsInfo_ = xext_.find<decltype(&DPMSInfo)>("DPMSInfo");
  }
}

bool DisplaySleepWatch::handleEvent(const XEvent& event) {
  if (!hasScreenSaverEvents_ || event.type != screenSaverEventBase_ + ScreenSaverNotify) {
    return false;
  }
  const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
  // Cycle (the server's own pattern moving on) leaves the state as it is.
  if (notify.state == ScreenSaverOn) blanked_ = true;
  if (notify.state == ScreenSaverOff) blanked_ = false;
  return true;
}

bool DisplaySleepWatch::awake() {
  if (dpmsInfo_ != nullptr) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextDpmsLook_) {
      nextDpmsLook_ = now + kDpmsLookInterval;
      CARD16 level = DPMSModeOn;
      BOOL enabled = False;
      // Standby and suspend are as dark as off.
      poweredDown_ = dpmsInfo_(display_, &level, &enabled) && enabled && level != DPMSModeOn;
    }
  }
  return !blanked_ && !poweredDown_;
}

}  // namespace orbelia::platform::x11
