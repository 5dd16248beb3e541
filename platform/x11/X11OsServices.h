// Internal to the X11 backend: the OS services over the X connection and POSIX (the saver's
// name as an abstract socket, the pointer, clocks, timers, the program's folder).
#pragma once

#include "platform/Platform.h"
#include "platform/x11/X11Application.h"
#include "platform/x11/X11Session.h"

namespace orbelia::platform::x11 {

class X11OsServices final : public OsServices {
 public:
  X11OsServices(X11Session& session, const X11Application& application);

  std::vector<std::string> commandLineArguments() const override;
  MutexResult createMutex(const std::string& name) override;
  void showCursor(bool show) override;
  Point cursorPos() const override;
  std::vector<Monitor> monitors() const override;
  bool isWindow(WindowHandle window) const override;
  std::optional<Rect> windowRect(WindowHandle window) const override;
  // Windows' screensaver password services have no Linux counterpart: XScreenSaver locks
  // the screen itself, so verification and password change are skipped.
  std::string systemDirectory() const override { return {}; }
  std::unique_ptr<Library> loadLibrary(const std::string&) override { return nullptr; }
  bool callVerifyScreenSavePwd(void*, WindowHandle) override { return false; }
  void callPwdChangePassword(void*, const char*, WindowHandle) override {}
  std::uint32_t tickCountMs() const override;
  double highResSeconds() const override;
  double utcNowSeconds() const override;
  void enterProgramDirectory() override;
  void showMessage(const std::string& text) override;
  void reportProblem(const std::string& text) override;
  std::unique_ptr<Timer> createTimer() override;
  std::string formatLocalTimeNow() const override;
  PowerFacts powerFacts() const override;
  // Nothing in X tells a remote session reliably; a remote display is drawn by its own machine.
  bool remoteSession() const override { return false; }

 private:
  X11Session& session_;
  const X11Application& application_;
  const double originSeconds_;
};

}  // namespace orbelia::platform::x11
