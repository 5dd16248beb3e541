// Starts and stops the test process's own Xvfb and window manager.
#include "tests/e2e/linux/PrivateDisplay.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/e2e/linux/X11TestSupport.h"

namespace orbelia::e2e {
namespace {

constexpr int kServerStartMs = 20000;
constexpr int kWindowManagerStartMs = 10000;
constexpr int kEndMs = 5000;

// Starts `argv` with stdout and stderr thrown away; -1 when it cannot start. It ends with the
// test process however that ends.
pid_t spawnQuiet(const std::vector<std::string>& argv) {
  std::string error;
  return spawnTied(argv, nullptr, "", "", error);
}

// Sends SIGTERM and reaps; SIGKILL when it has not ended in time.
void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndMs);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Reads the display number that Xvfb writes to `fd` once it accepts connections.
// A server that ended meanwhile is reaped, and `server` becomes -1.
bool readDisplayNumber(int fd, pid_t& server, std::string& number) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) {
      char c = 0;
      const ssize_t n = read(fd, &c, 1);
      if (n <= 0) return false;  // the server closed it without a number: it did not start
      if (c == '\n') return !number.empty();
      number += c;
      continue;
    }
    int status = 0;
    if (waitpid(server, &status, WNOHANG) == server) {
      server = -1;
      return false;
    }
  }
  return false;
}

// Whether a window manager has announced itself on the display's root window.
bool windowManagerRunning(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  bool found = false;
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success) {
      found = count > 0;
      if (data) XFree(data);
    }
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(const std::string& geometry,
                                                      std::string& error) {
  recordXErrors();
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  // Only the write end goes to the server, as a descriptor it keeps.
  const int serverFd = fcntl(fds[1], F_DUPFD, 3);
  close(fds[1]);
  std::unique_ptr<PrivateDisplay> display(new PrivateDisplay);
  display->server_ = spawnQuiet({"Xvfb", "-displayfd", std::to_string(serverFd), "-screen", "0",
                                 geometry, "-nolisten", "tcp", "-noreset"});
  close(serverFd);
  std::string number;
  const bool started = display->server_ > 0 && readDisplayNumber(fds[0], display->server_, number);
  close(fds[0]);
  if (!started) {
    error = display->server_ > 0 ? "Xvfb did not start" : "Xvfb cannot be run (is it installed?)";
    return nullptr;
  }
  display->name_ = ":" + number;
  setenv("DISPLAY", display->name_.c_str(), 1);
  // Without a window manager no window takes the keyboard focus that xdotool's keys go to.
  display->windowManager_ = spawnQuiet({"openbox"});
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowManagerStartMs);
  while (!windowManagerRunning(display->name_)) {
    if (display->windowManager_ <= 0 || std::chrono::steady_clock::now() > deadline) {
      error = "openbox did not start on " + display->name_;
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return display;
}

PrivateDisplay::~PrivateDisplay() {
  stop(windowManager_);
  stop(server_);
}

}  // namespace orbelia::e2e
