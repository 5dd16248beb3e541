// Win32 OS services.
#include "platform/win32/Win32OsServices.h"

#include "platform/win32/CommandLine.h"
#include "platform/win32/Win32Monitors.h"

#include <algorithm>
#include <cstdio>

namespace orbelia::platform::win32 {
namespace {

HWND asHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

// The password services' entries, with their native calling convention.
using VerifyScreenSavePwdFn = BOOL(WINAPI*)(HWND owner);
using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR provider, HWND parent, DWORD reserved1,
                                           LPVOID reserved2);

constexpr DWORD systemDirectoryChars = 260;

}  // namespace

Win32NamedMutex::~Win32NamedMutex() {
  if (owned_) ReleaseMutex(handle_);
  CloseHandle(handle_);
}

std::vector<std::string> Win32OsServices::commandLineArguments() const {
  return splitCommandLine(GetCommandLineA());
}

MutexResult Win32OsServices::createMutex(const std::string& name) {
  MutexResult result;
  HANDLE handle = CreateMutexA(nullptr, TRUE, name.c_str());
  // Read at once: ERROR_ALREADY_EXISTS means another instance holds the name and
  // the initial ownership was not granted.
  result.lastError = GetLastError();
  if (handle != nullptr) {
    result.mutex = std::make_unique<Win32NamedMutex>(handle, result.lastError == 0);
  }
  return result;
}

void Win32OsServices::showCursor(bool show) { ShowCursor(show ? TRUE : FALSE); }

Point Win32OsServices::cursorPos() const {
  POINT point{};
  if (!GetCursorPos(&point)) return Point{};
  return Point{point.x, point.y};
}

std::vector<Monitor> Win32OsServices::monitors() const { return enumerateMonitors(); }

bool Win32OsServices::isWindow(WindowHandle window) const {
  return window != 0 && IsWindow(asHwnd(window)) != FALSE;
}

std::optional<Rect> Win32OsServices::windowRect(WindowHandle window) const {
  RECT rect{};
  if (!GetWindowRect(asHwnd(window), &rect)) return std::nullopt;
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

std::string Win32OsServices::systemDirectory() const {
  char buffer[systemDirectoryChars] = {};
  const UINT length = GetSystemDirectoryA(buffer, systemDirectoryChars);
  // 0 is a failure; a length beyond the buffer is the size it would have needed.
  if (length == 0 || length >= systemDirectoryChars) return {};
  return std::string(buffer, length);
}

std::unique_ptr<Library> Win32OsServices::loadLibrary(const std::string& path) {
  SystemLibrary library(path.c_str());
  if (!library.loaded()) return nullptr;
  return std::make_unique<Win32Library>(std::move(library));
}

bool Win32OsServices::callVerifyScreenSavePwd(void* entry, WindowHandle owner) {
  const auto verify = reinterpret_cast<VerifyScreenSavePwdFn>(entry);
  return verify(asHwnd(owner)) != FALSE;
}

void Win32OsServices::callPwdChangePassword(void* entry, const char* provider,
                                            WindowHandle parent) {
  const auto change = reinterpret_cast<PwdChangePasswordFn>(entry);
  change(provider, asHwnd(parent), 0, nullptr);
}

std::uint32_t Win32OsServices::tickCountMs() const { return GetTickCount(); }

double Win32OsServices::highResSeconds() const {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER counter{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Win32OsServices::utcNowSeconds() const {
  // 100-ns intervals since 1601-01-01; 11644473600 s lie between that and 1970.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto intervals = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<double>(intervals) * 1.0e-7 - 11'644'473'600.0;
}

void Win32OsServices::enterProgramDirectory() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string folder(path, length);
  const auto separator = folder.find_last_of("\\/");
  if (separator == std::string::npos) return;
  folder.resize(separator + 1);
  SetCurrentDirectoryA(folder.c_str());
}

void Win32OsServices::showMessage(const std::string& text) {
  // No owner: it runs during the form's creation, before any window of ours exists.
  MessageBoxA(nullptr, text.c_str(), application_.title().c_str(), MB_OK | MB_SETFOREGROUND);
}

// A saver has no console: the debugger's output, and stderr for a console that runs it.
void Win32OsServices::reportProblem(const std::string& text) {
  OutputDebugStringA(("Orbelia: " + text + "\n").c_str());
  std::fprintf(stderr, "orbelia: %s\n", text.c_str());
}

std::unique_ptr<Timer> Win32OsServices::createTimer() {
  return std::make_unique<Win32Timer>(timerHost_);
}

std::string Win32OsServices::formatLocalTimeNow() const {
  // The user's own time format (their separator, 12 or 24 hours, AM/PM markers).
  wchar_t wide[80] = {};
  const int length = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, wide, 80);
  if (length <= 1) return {};
  char text[240] = {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, text, sizeof(text) - 1, nullptr, nullptr);
  return std::string(text, static_cast<std::size_t>(std::max(bytes, 0)));
}

PowerFacts Win32OsServices::powerFacts() const {
  PowerFacts facts;
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return facts;
  // SystemStatusFlag, named Reserved1 in older headers: bit 0 while the battery saver is on.
  constexpr BYTE kBatterySaverOn = 0x01;
  if ((status.Reserved1 & kBatterySaverOn) != 0) {
    facts.source = PowerSource::batterySaver;
  } else if (status.ACLineStatus == 0) {  // 1 online, 255 unknown
    facts.source = PowerSource::battery;
  }
  return facts;
}

bool Win32OsServices::remoteSession() const { return GetSystemMetrics(SM_REMOTESESSION) != 0; }

}  // namespace orbelia::platform::win32
