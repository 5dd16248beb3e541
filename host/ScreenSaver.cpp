// The screensaver component: mode dispatch, the four modes, input watching and the
// password-verified close request.
#include "host/ScreenSaver.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace orbelia::host {
namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";
constexpr const char* kUsePasswordValue = "ScreenSaveUsePassword";
constexpr const char* kVerifyLibrary = "password.cpl";
constexpr const char* kVerifyEntry = "VerifyScreenSavePwd";
constexpr const char* kChangeLibrary = "mpr.dll";
constexpr const char* kChangeEntry = "PwdChangePasswordA";
constexpr const char* kPasswordProvider = "SCRSAVE";
constexpr std::uint32_t kPollIntervalMs = 500;

// Older Windows versions stored the flag as a string such as "1".
bool stringHoldsNonzeroInteger(const std::vector<std::uint8_t>& data) {
  std::string text(data.begin(), data.end());
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(" \t");
  long long value = 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && value != 0;
}

}  // namespace

std::string SystemDirectoryPath(const platform::OsServices& os) {
  std::string path = os.systemDirectory();
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

platform::WindowHandle parseHandleArgument(const std::string& text) {
  std::uint64_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return 0;
  return static_cast<platform::WindowHandle>(value);
}

TScreenSaver::TScreenSaver(platform::Platform& platform, platform::Form& owner)
    : platform_(platform), owner_(owner) {}

TScreenSaver::~TScreenSaver() = default;

void TScreenSaver::Loaded() { DispatchMode(); }

void TScreenSaver::DispatchMode() {
  const auto args = platform_.os.commandLineArguments();
  const std::size_t n = args.size();
  char letter = '\0';
  if (n > 0 && args[0].size() >= 2) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(args[0][1])));
  }
  const auto secondHandle = [&] { return n >= 2 ? parseHandleArgument(args[1]) : 0; };

  if (n == 0 || letter == 'C') {
    ShowProperties(n > 0 ? args[0] : std::string());
  } else if (n == 1) {
    StartSaver();
  } else if (letter == 'A') {
    ChangeSaverPassword(secondHandle());
    platform_.application.terminate();
  } else if (letter == 'P') {
    StartPreview(secondHandle());
  } else {
    StartSaver();
  }
}

void TScreenSaver::ShowProperties(const std::string& switchArgument) {
  // Windows' display settings pass "/c:HWND", their own window, to own the dialog. Only a
  // live window may own it; anything else gives the ownerless dialog.
  if (switchArgument.size() > 3 && switchArgument[2] == ':') {
    const platform::WindowHandle owner = parseHandleArgument(switchArgument.substr(3));
    if (owner != 0 && platform_.os.isWindow(owner)) FPropertiesOwner = owner;
  }
  if (OnPropertiesRequested) {
    OnPropertiesRequested();
    platform_.application.terminate();
  } else if (!AboutString.empty()) {
    // The about text is all this mode has to show: the program ends when it is dismissed,
    // instead of going on to show a windowed saver whose close would overwrite the stored
    // settings with values it never loaded.
    platform_.os.showMessage(AboutString);
    platform_.application.setShowMainForm(false);
    platform_.application.terminate();
  }
}

void TScreenSaver::ChangeSaverPassword(platform::WindowHandle parent) {
  auto library = platform_.os.loadLibrary(SystemDirectoryPath(platform_.os) + kChangeLibrary);
  if (!library) return;
  if (void* entry = library->findEntry(kChangeEntry)) {
    platform_.os.callPwdChangePassword(entry, kPasswordProvider, parent);
  }
}

void TScreenSaver::StartPreview(platform::WindowHandle previewHwnd) {
  FInPreview = true;
  // A handle that is no window gives no place to draw: end at once, showing nothing.
  if (!platform_.os.isWindow(previewHwnd)) {
    platform_.application.setShowMainForm(false);
    platform_.application.terminate();
    return;
  }
  if (Options.contains(ssoAutoAdjustFormProperties)) {
    const auto rect = platform_.os.windowRect(previewHwnd).value_or(platform::Rect{});
    owner_.setBounds({0, 0, rect.width(), rect.height()});
    owner_.setBorderless(true);
    owner_.setParentWindow(previewHwnd);
    owner_.setCursorHidden(true);
    owner_.setVisible(false);
  }
  // The host ends a preview by destroying its window, and the embedded form goes with it.
  owner_.onDestroyedByParent = [this] { platform_.application.terminate(); };
  if (OnPreview) OnPreview(previewHwnd);
}

void TScreenSaver::StartSaver() {
  auto created = platform_.os.createMutex(kSaverMutexName);
  if (!created.mutex || created.lastError != 0) {
    platform_.application.terminate();
    return;
  }
  FMutex = std::move(created.mutex);

  if (Options.contains(ssoAutoAdjustFormProperties)) {
    owner_.setStayOnTop(true);
    owner_.setMaximized(true);
    owner_.setBorderless(true);
  }
  if (Options.contains(ssoAutoHookKeyboardEvents)) {
    owner_.onKeyPress = [this](char& key) { HookedKeyPress(key); };
    owner_.setKeyPreview(true);
  }
  if (Options.contains(ssoAutoHookMouseEvents)) {
    owner_.onMouseMove = [this](platform::ShiftState shift, int x, int y) {
      HookedMouseMove(shift, x, y);
    };
  }
  if (Options.contains(ssoEnhancedMouseMoveDetection)) {
    FPollTimer = platform_.os.createTimer();
    FPollTimer->setIntervalMs(kPollIntervalMs);
    FPollTimer->onTimer = [this] { PollTimerTick(false); };
    FPollTimer->setEnabled(true);
    PollTimerTick(true);
  }
  if (OnExecute) OnExecute();
  platform_.os.showCursor(false);
}

void TScreenSaver::HookedMouseMove(platform::ShiftState, int, int) {
  if (FMouseMovesLeft > 0) {
    --FMouseMovesLeft;
  } else {
    QueryClose();
  }
}

void TScreenSaver::HookedKeyPress(char&) { QueryClose(); }

void TScreenSaver::PollTimerTick(bool isSelf) {
  const platform::Point position = platform_.os.cursorPos();
  if (!isSelf && position != FLastCursorPos) {
    if (QueryClose() && FPollTimer) FPollTimer->setEnabled(false);
  }
  FLastCursorPos = position;
}

bool TScreenSaver::PasswordRequired() const {
  auto key = platform_.settings.openExisting(kDesktopKey);
  if (!key) return false;
  const auto value = key->read(kUsePasswordValue);
  if (!value) return false;
  switch (value->type) {
    case platform::ValueType::dword: {
      const std::optional<std::uint32_t> flag = platform::dwordOf(*value);
      return flag && *flag != 0;
    }
    case platform::ValueType::string:
      return stringHoldsNonzeroInteger(value->data);
    default:
      return false;
  }
}

bool TScreenSaver::VerifyPassword() {
  auto library = platform_.os.loadLibrary(SystemDirectoryPath(platform_.os) + kVerifyLibrary);
  if (!library) return true;
  void* entry = library->findEntry(kVerifyEntry);
  if (!entry) return true;
  return platform_.os.callVerifyScreenSavePwd(entry, owner_.handle());
}

bool TScreenSaver::QueryClose() {
  // The password prompt pumps messages: poll ticks and keys arriving meanwhile must not
  // stack a second prompt on the first.
  if (FClosing) return false;
  FClosing = true;
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  if (canClose && HonourWindowsPassword && PasswordRequired()) canClose = VerifyPassword();
  FClosing = false;
  if (!canClose) return false;
  platform_.os.showCursor(true);
  owner_.sendClose();
  return true;
}

}  // namespace orbelia::host
