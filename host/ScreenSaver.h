// TScreenSaver: the screensaver component of the main form. It reads the command line,
// prepares the form for the chosen mode, watches the user's input in the full-screen saver
// and closes it only after the Windows screensaver password, where one is set, is verified.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace orbelia::host {

enum TScreenSaverOption : std::uint8_t {
  ssoAutoAdjustFormProperties,
  ssoAutoHookKeyboardEvents,
  ssoAutoHookMouseEvents,
  ssoEnhancedMouseMoveDetection,
};

// A set of options, bit 0 for the first value.
class TScreenSaverOptions {
 public:
  constexpr TScreenSaverOptions() = default;
  constexpr TScreenSaverOptions(std::initializer_list<TScreenSaverOption> options) {
    for (auto option : options) include(option);
  }
  constexpr bool contains(TScreenSaverOption option) const { return (bits_ >> option) & 1u; }
  constexpr void include(TScreenSaverOption option) { bits_ |= std::uint8_t(1u << option); }
  constexpr void exclude(TScreenSaverOption option) { bits_ &= std::uint8_t(~(1u << option)); }
  constexpr std::uint8_t bits() const { return bits_; }
  friend constexpr bool operator==(TScreenSaverOptions, TScreenSaverOptions) = default;

 private:
  std::uint8_t bits_ = 0;
};

inline constexpr TScreenSaverOptions kDefaultScreenSaverOptions{
    ssoAutoAdjustFormProperties, ssoAutoHookKeyboardEvents, ssoEnhancedMouseMoveDetection};

inline constexpr const char* kSaverMutexName = "Orbelia::ScreenSaver";

// The Windows system directory with a trailing backslash.
std::string SystemDirectoryPath(const platform::OsServices& os);

// A command-line argument read as a window handle; anything that is not a number is 0.
platform::WindowHandle parseHandleArgument(const std::string& text);

class TScreenSaver {
 public:
  using TNotifyEvent = std::function<void()>;
  using TScreenSaverPreviewEvent = std::function<void(platform::WindowHandle previewHwnd)>;
  using TCloseQueryEvent = std::function<void(bool& canClose)>;

  // The owner is the main form's window; it outlives the component.
  TScreenSaver(platform::Platform& platform, platform::Form& owner);
  ~TScreenSaver();
  TScreenSaver(const TScreenSaver&) = delete;
  TScreenSaver& operator=(const TScreenSaver&) = delete;

  // End-of-loading notification: runs the mode dispatch.
  void Loaded();

  bool QueryClose();
  void HookedMouseMove(platform::ShiftState shift, int x, int y);
  void HookedKeyPress(char& key);
  // isSelf: called by the component itself (records the start position), not by a tick.
  void PollTimerTick(bool isSelf);

  bool InPreview() const { return FInPreview; }
  // The window that owns the properties dialog: the handle after "/c:" when it names a
  // window, otherwise 0 (the dialog is then ownerless).
  platform::WindowHandle PropertiesOwner() const { return FPropertiesOwner; }
  // True from the start of a close request until it has been decided.
  bool Closing() const { return FClosing; }

  TScreenSaverOptions Options = kDefaultScreenSaverOptions;
  // When False, closing never asks for the Windows screensaver password.
  bool HonourWindowsPassword = true;
  std::string AboutString;
  TNotifyEvent OnPropertiesRequested;
  TNotifyEvent OnExecute;
  TScreenSaverPreviewEvent OnPreview;
  TCloseQueryEvent OnCloseQuery;

 private:
  void DispatchMode();
  void ShowProperties(const std::string& switchArgument);
  void ChangeSaverPassword(platform::WindowHandle parent);
  void StartPreview(platform::WindowHandle previewHwnd);
  void StartSaver();
  bool PasswordRequired() const;
  bool VerifyPassword();

  platform::Platform& platform_;
  platform::Form& owner_;

  std::int32_t FMouseMovesLeft = 5;
  bool FInPreview = false;
  platform::WindowHandle FPropertiesOwner = 0;
  bool FClosing = false;
  std::unique_ptr<platform::Timer> FPollTimer;
  platform::Point FLastCursorPos;
  std::unique_ptr<platform::NamedMutex> FMutex;
};

}  // namespace orbelia::host
