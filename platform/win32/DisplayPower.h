// Telling a window when the console's display goes off and on: the registration for
// GUID_CONSOLE_DISPLAY_STATE, held for the window's life, and the reading of its message.
#pragma once

#include <windows.h>

#include <optional>

namespace orbelia::platform::win32 {

// Registered for one window, unregistered when destroyed. The entries are looked up by name:
// Windows before Vista has none, and the window then hears nothing (the display counts as on).
class DisplayPowerNotification {
 public:
  DisplayPowerNotification() = default;
  explicit DisplayPowerNotification(HWND window);
  ~DisplayPowerNotification();
  DisplayPowerNotification(DisplayPowerNotification&& other) noexcept;
  DisplayPowerNotification& operator=(DisplayPowerNotification&& other) noexcept;
  DisplayPowerNotification(const DisplayPowerNotification&) = delete;
  DisplayPowerNotification& operator=(const DisplayPowerNotification&) = delete;

  bool registered() const { return handle_ != nullptr; }

 private:
  using UnregisterFn = BOOL(WINAPI*)(void* handle);
  void* handle_ = nullptr;
  UnregisterFn unregister_ = nullptr;
};

// From a WM_POWERBROADCAST: whether the display is now on (dimmed counts as on); none when the
// message tells something else.
std::optional<bool> displayOnFrom(WPARAM wParam, LPARAM lParam);

}  // namespace orbelia::platform::win32
