// The OS services the host needs, over the Win32 API: command line, named mutex, pointer,
// window queries, system directory, run-time libraries, clocks and message timers.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Timer.h"

#include <windows.h>

namespace orbelia::platform::win32 {

// A loaded library as the host sees it.
class Win32Library final : public Library {
 public:
  explicit Win32Library(SystemLibrary library) : library_(std::move(library)) {}
  void* findEntry(const char* name) override { return library_.entry(name); }

 private:
  SystemLibrary library_;
};

// A named mutex handle; released (when owned) and closed when destroyed.
class Win32NamedMutex final : public NamedMutex {
 public:
  Win32NamedMutex(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
  ~Win32NamedMutex() override;
  Win32NamedMutex(const Win32NamedMutex&) = delete;
  Win32NamedMutex& operator=(const Win32NamedMutex&) = delete;

 private:
  HANDLE handle_;
  bool owned_;
};

class Win32OsServices final : public OsServices {
 public:
  Win32OsServices(const Win32Application& application, TimerHost& timerHost)
      : application_(application), timerHost_(timerHost) {}

  std::vector<std::string> commandLineArguments() const override;
  MutexResult createMutex(const std::string& name) override;
  void showCursor(bool show) override;
  Point cursorPos() const override;
  std::vector<Monitor> monitors() const override;
  bool isWindow(WindowHandle window) const override;
  std::optional<Rect> windowRect(WindowHandle window) const override;
  std::string systemDirectory() const override;
  std::unique_ptr<Library> loadLibrary(const std::string& path) override;
  bool callVerifyScreenSavePwd(void* entry, WindowHandle owner) override;
  void callPwdChangePassword(void* entry, const char* provider, WindowHandle parent) override;
  std::uint32_t tickCountMs() const override;
  double highResSeconds() const override;
  double utcNowSeconds() const override;
  void enterProgramDirectory() override;
  void showMessage(const std::string& text) override;
  void reportProblem(const std::string& text) override;
  std::unique_ptr<Timer> createTimer() override;
  std::string formatLocalTimeNow() const override;
  PowerFacts powerFacts() const override;
  bool remoteSession() const override;

 private:
  const Win32Application& application_;
  TimerHost& timerHost_;
};

}  // namespace orbelia::platform::win32
