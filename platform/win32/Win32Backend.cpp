// Assembles the Win32 backend: window classes, application, timers, OS services, settings.
#include "platform/win32/Win32Backend.h"

#include "platform/win32/Win32Form.h"

namespace orbelia::platform::win32 {
namespace {

HICON loadIcon(HINSTANCE instance, int resourceId) {
  if (resourceId == 0) return nullptr;
  return LoadIconA(instance, MAKEINTRESOURCEA(resourceId));
}

}  // namespace

Win32Backend::Win32Backend(HINSTANCE instance, int iconResourceId)
    // CS_OWNDC: a GL window keeps one device context for its whole life.
    : formClass_(instance, "OrbeliaForm", CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                 loadIcon(instance, iconResourceId)),
      timerClass_(instance, "OrbeliaTimerHost", 0, nullptr),
      timerHost_(timerClass_),
      os_(application_, timerHost_) {}

Platform Win32Backend::platform() {
  return Platform{application_, os_, settings_, [this]() -> std::unique_ptr<Form> {
                    return std::make_unique<Win32Form>(application_, formClass_);
                  }};
}

}  // namespace orbelia::platform::win32
