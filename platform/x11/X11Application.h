// Internal to the X11 backend: the application object and its loop over X events, message
// timers and a signal self-pipe.
#pragma once

#include <signal.h>

#include <array>
#include <string>

#include "platform/Platform.h"
#include "platform/x11/FileDescriptor.h"
#include "platform/x11/X11Session.h"

namespace orbelia::platform::x11 {

class X11Form;

// SIGTERM, SIGINT and SIGHUP write to a pipe the loop polls; the previous handlers come
// back when this goes.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int readFd() const { return read_.get(); }
  // Empties the pipe; true when a signal had arrived.
  bool drain() const;

 private:
  static constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};
  FileDescriptor read_;
  FileDescriptor write_;
  std::array<struct sigaction, kEndSignals.size()> previous_{};
};

class X11Application final : public Application {
 public:
  explicit X11Application(X11Session& session) : session_(session) {}

  void setTitle(const std::string& title) override { session_.setApplicationTitle(title); }
  const std::string& title() const { return session_.applicationTitle(); }
  void setShowMainForm(bool show) override { showMainForm_ = show; }
  bool showMainForm() const override { return showMainForm_; }
  void setMainForm(Form* form) override;
  Form* mainForm() const override { return mainForm_; }
  void run() override;
  void processMessages() override;
  void terminate() override { terminated_ = true; }
  bool terminated() const override { return terminated_; }

 private:
  bool finished() const;
  // Sleeps until an X event, a signal, the nearest timer or the idle handler's wait is due.
  void waitForWork(int idleWaitMs);

  X11Session& session_;
  SignalPipe signals_;
  bool showMainForm_ = true;
  bool terminated_ = false;
  Form* mainForm_ = nullptr;
  X11Form* mainX11Form_ = nullptr;
};

}  // namespace orbelia::platform::x11
