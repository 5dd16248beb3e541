// The console display's power state, as Windows tells a registered window.
#include "platform/win32/DisplayPower.h"

#include <cstring>
#include <utility>

#include "platform/win32/SystemLibrary.h"

namespace orbelia::platform::win32 {
namespace {

// GUID_CONSOLE_DISPLAY_STATE, spelled out: older mingw headers lack it.
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr WPARAM kPowerSettingChange = 0x8013;  // PBT_POWERSETTINGCHANGE
constexpr DWORD kNotifyWindowHandle = 0;        // DEVICE_NOTIFY_WINDOW_HANDLE
constexpr DWORD kDisplayOff = 0;                // then 1 on, 2 dimmed

// POWERBROADCAST_SETTING's layout: the setting, the data's length, then the data.
struct PowerSettingMessage {
  GUID setting;
  DWORD dataLength;
  UCHAR data[1];
};

using RegisterFn = void*(WINAPI*)(HANDLE recipient, const GUID* setting, DWORD flags);

}  // namespace

DisplayPowerNotification::DisplayPowerNotification(HWND window) {
  const auto registerFor = user32().function<RegisterFn>("RegisterPowerSettingNotification");
  unregister_ = user32().function<UnregisterFn>("UnregisterPowerSettingNotification");
  // Both entries are required before registering, so a registration is made only when it can also
  // be undone. Otherwise handle_ stays null and registered() is false.
  if (registerFor == nullptr || unregister_ == nullptr) return;
  handle_ = registerFor(window, &kConsoleDisplayState, kNotifyWindowHandle);
}

DisplayPowerNotification::~DisplayPowerNotification() {
  // A non-null handle_ implies a non-null unregister_: the constructor checks both entries first,
  // and the moves carry the two together.
  if (handle_ != nullptr) unregister_(handle_);
}

// The source keeps its function pointer but loses the handle, so its destructor unregisters
// nothing and the registration ends once, with the new owner.
DisplayPowerNotification::DisplayPowerNotification(DisplayPowerNotification&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), unregister_(other.unregister_) {}

// Swapping hands the old registration to other, which ends it when destroyed; with a temporary
// that is at the end of the statement. Assigning to itself changes nothing.
DisplayPowerNotification& DisplayPowerNotification::operator=(
    DisplayPowerNotification&& other) noexcept {
  std::swap(handle_, other.handle_);
  std::swap(unregister_, other.unregister_);
  return *this;
}

std::optional<bool> displayOnFrom(WPARAM wParam, LPARAM lParam) {
  // The event code is tested before the cast because lParam points to a setting only for this
  // event.
  if (wParam != kPowerSettingChange || lParam == 0) return std::nullopt;
  const auto& message = *reinterpret_cast<const PowerSettingMessage*>(lParam);
  if (std::memcmp(&message.setting, &kConsoleDisplayState, sizeof(GUID)) != 0) return std::nullopt;
  // The data must hold a whole DWORD before four bytes are copied from it; data is declared as one
  // byte but marks the start of dataLength bytes.
  if (message.dataLength < sizeof(DWORD)) return std::nullopt;
  DWORD state = 0;
  std::memcpy(&state, message.data, sizeof state);
  return state != kDisplayOff;
}

}  // namespace orbelia::platform::win32
