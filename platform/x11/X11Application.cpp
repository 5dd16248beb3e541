// The X11 backend's loop: X events, due timers and end signals, with a frame (the idle
// handler) whenever nothing is waiting; between frames it sleeps in poll.
#include "platform/x11/X11Application.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/HandlerGuard.h"
#include "platform/x11/X11Form.h"

namespace orbelia::platform::x11 {
namespace {

// The write end of the self-pipe. A signal handler can reach nothing else, so this one
// descriptor is process-wide; the application sets it while it exists.
std::atomic<int> signalPipeWriteFd{-1};

extern "C" void onEndSignal(int) {
  // Only an async-signal-safe write: the loop does the rest.
  const int savedErrno = errno;
  const int fd = signalPipeWriteFd.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

SignalPipe::SignalPipe() {
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_ = FileDescriptor(fds[0]);
  write_ = FileDescriptor(fds[1]);
  signalPipeWriteFd.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    sigaction(kEndSignals[i], &action, &previous_[i]);
  }
}

SignalPipe::~SignalPipe() {
  if (write_.get() < 0) return;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    sigaction(kEndSignals[i], &previous_[i], nullptr);
  }
  signalPipeWriteFd.store(-1);
}

bool SignalPipe::drain() const {
  bool any = false;
  char buffer[64];
  while (read_.get() >= 0 && ::read(read_.get(), buffer, sizeof buffer) > 0) any = true;
  return any;
}

void X11Application::setMainForm(Form* form) {
  mainForm_ = form;
  mainX11Form_ = dynamic_cast<X11Form*>(form);
}

void X11Application::run() {
  // A start refused before the loop (a second saver) ends without showing a window.
  if (terminated_) return;
  if (showMainForm_ && mainForm_) mainForm_->setVisible(true);
  FailedFramePause pause;
  while (!finished()) {
    processMessages();
    if (finished()) break;
    if (const int pauseMs = pause.remainingMs(); pauseMs > 0) {
      waitForWork(pauseMs);
      continue;
    }
    int idleWaitMs = kWaitForMessage;
    const bool completed = !onIdle || callGuarded("frame", [&] { idleWaitMs = onIdle(); });
    pause.frameEnded(completed);
    if (!completed) idleWaitMs = kFailedFrameRetryMs;
    if (finished()) break;
    if (XEventsQueued(session_.display(), QueuedAfterFlush) > 0) continue;
    waitForWork(idleWaitMs);
  }
}

void X11Application::processMessages() {
  if (signals_.drain()) terminate();
  Display* display = session_.display();
  while (!finished() && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    session_.dispatch(event);
  }
  session_.timers().fireDue(monotonicSeconds());
  if (mainX11Form_ && mainX11Form_->closed()) terminated_ = true;
}

bool X11Application::finished() const {
  return terminated_ || (mainX11Form_ && mainX11Form_->closed());
}

void X11Application::waitForWork(int idleWaitMs) {
  const int timerWaitMs = session_.timers().msUntilNextDue(monotonicSeconds());
  int timeoutMs = idleWaitMs;
  if (timerWaitMs >= 0 && (timeoutMs < 0 || timerWaitMs < timeoutMs)) timeoutMs = timerWaitMs;
  if (timeoutMs == 0) return;
  pollfd fds[2] = {{ConnectionNumber(session_.display()), POLLIN, 0},
                   {signals_.readFd(), POLLIN, 0}};
  const int count = signals_.readFd() >= 0 ? 2 : 1;
  const int ready = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
  if (ready < 0 && errno != EINTR) std::perror("orbelia: poll");
}

}  // namespace orbelia::platform::x11
