// The X11 backend's application loop (X events, message timers, a signal self-pipe), its OS
// services and the object that wires them into a Platform.
#include "platform/x11/X11Platform.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/x11/SettingsFile.h"
#include "platform/x11/X11Form.h"
#include "platform/x11/X11Session.h"

namespace orbelia::platform::x11 {
namespace {

// Opens an X display and runs the program on it: X events, due timers and end signals all reach
// one loop, which calls the idle handler between rounds and sleeps in poll when nothing is
// waiting. A signal only writes a byte to a pipe, and the loop turns that into an ordinary
// termination. The session holds the connection, options, timers and cursor count, which the loop,
// the OS services and the forms share by reference. The backend object owns all of these except
// the forms, which must not outlive it.
constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the self-pipe. A signal handler can reach nothing else, so this one
// descriptor is process-wide; the application sets it while it exists.
std::atomic<int> signalPipeWriteFd{-1};

// A signal can land between a failed call and the code that reads its errno, so errno is saved
// first and put back last.
extern "C" void onEndSignal(int) {
  // Only an async-signal-safe write: the loop does the rest.
  const int savedErrno = errno;
  const int fd = signalPipeWriteFd.load();
  // Negative while no pipe is set up. The byte's value carries nothing, since drain only asks
  // whether any byte arrived.
  if (fd >= 0) {
    const char byte = 1;
    // The pipe does not block: when it is full the write fails, which loses nothing because the
    // bytes already in it will wake the loop.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

// A window that is gone (the preview host's, XScreenSaver's) is an answer, not a failure;
// anything else is reported and the program carries on, instead of Xlib's exit.
extern "C" int onXError(Display* display, XErrorEvent* error) {
  // The call that hit the missing window still returns its own failure status, which is how
  // windowRect comes to answer nullopt.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "orbelia: X error %d (%s), request %d.%d\n", error->error_code, text,
               error->request_code, error->minor_code);
  return 0;
}

// Sole owner of a descriptor, closed on destruction; -1 means it holds none.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The source is left at -1, so the descriptor is closed once, by the new owner.
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    // Without this check, moving an object onto itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// SIGTERM, SIGINT and SIGHUP write to a pipe the loop polls; the previous handlers come
// back when this goes.
class SignalPipe {
 public:
  SignalPipe() {
    int fds[2] = {-1, -1};
    // On failure both ends stay at -1 and no handler is installed, so the signals keep their
    // earlier action and waitForWork polls the X connection alone.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_ = FileDescriptor(fds[0]);
    write_ = FileDescriptor(fds[1]);
    // Published before the handlers go in, so that the first signal already finds a pipe to write
    // to.
    signalPipeWriteFd.store(fds[1]);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Restarts interrupted system calls where the kernel allows it; poll is not among them, so
    // waitForWork has to accept EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
      sigaction(kEndSignals[i], &action, &previous_[i]);
    }
  }
  ~SignalPipe() {
    // Without a write end the constructor installed nothing, and previous_ holds no handlers to
    // restore.
    if (write_.get() < 0) return;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
      sigaction(kEndSignals[i], &previous_[i], nullptr);
    }
    // Cleared after the old handlers are back and before the members close the pipe, so
    // onEndSignal cannot write to a closed or reused descriptor.
    signalPipeWriteFd.store(-1);
  }
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int readFd() const { return read_.get(); }
  // Empties the pipe; true when a signal had arrived.
  bool drain() const {
    // The read end does not block, so the loop stops when the pipe is empty. Several signals since
    // the last call count as one.
    bool any = false;
    char buffer[64];
    while (read_.get() >= 0 && ::read(read_.get(), buffer, sizeof buffer) > 0) any = true;
    return any;
  }

 private:
  FileDescriptor read_;
  FileDescriptor write_;
  // Same order as kEndSignals: entry i is what signal i had before.
  std::array<struct sigaction, kEndSignals.size()> previous_{};
};

class X11Application final : public Application {
 public:
  explicit X11Application(X11Session& session) : session_(session) {}

  void setTitle(const std::string& title) override { title_ = title; }
  const std::string& title() const { return title_; }
  void setShowMainForm(bool show) override { showMainForm_ = show; }
  bool showMainForm() const override { return showMainForm_; }
  void setMainForm(Form* form) override {
    mainForm_ = form;
    // Null for a null form or one of another kind; then only terminate() or an end signal stops
    // the loop. The form is not owned, so both pointers are valid only while the caller keeps it
    // alive.
    mainX11Form_ = dynamic_cast<X11Form*>(form);
  }
  Form* mainForm() const override { return mainForm_; }

  void run() override {
    // A start refused before the loop (a second saver) ends without showing a window.
    if (terminated_) return;
    if (showMainForm_ && mainForm_) mainForm_->setVisible(true);
    // The end is tested after each step because events, timers and the idle handler can each bring
    // it about, and no further frame or sleep should follow.
    while (!finished()) {
      processMessages();
      if (finished()) break;
      // Stands when there is no idle handler; otherwise the handler's answer replaces it.
      int idleWaitMs = kWaitForMessage;
      if (onIdle) {
        callHandler("frame", [&] { idleWaitMs = onIdle(); });
      }
      if (finished()) break;
      // Events may already sit in Xlib's own queue, where poll on the socket would not see them
      // and would sleep on. The call also flushes pending requests, so the server has them before
      // the wait.
      if (XEventsQueued(session_.display(), QueuedAfterFlush) > 0) continue;
      waitForWork(idleWaitMs);
    }
  }

  void processMessages() override {
    if (signals_.drain()) terminate();
    Display* display = session_.display();
    // XPending is tested before each XNextEvent, which would otherwise block on an empty queue. A
    // close request handled by dispatch stops the loop with later events unread.
    while (!finished() && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      session_.dispatch(event);
    }
    session_.timers().fireDue(monotonicSeconds());
    // Makes a closed main form visible through terminated() as well, not just to the loop's own
    // test.
    if (mainX11Form_ && mainX11Form_->closed()) terminated_ = true;
  }

  void terminate() override { terminated_ = true; }
  bool terminated() const override { return terminated_; }

 private:
  bool finished() const { return terminated_ || (mainX11Form_ && mainX11Form_->closed()); }

  // Sleeps until an X event, a signal, the nearest timer or the idle handler's wait is due.
  void waitForWork(int idleWaitMs) {
    const int timerWaitMs = session_.timers().msUntilNextDue(monotonicSeconds());
    int timeoutMs = idleWaitMs;
    // The shorter wait wins, and a negative one means no limit: idle 50 with a timer due in 20
    // gives 20, idle -1 with the same timer gives 20, and idle 50 with no timer stays 50.
    if (timerWaitMs >= 0 && (timeoutMs < 0 || timerWaitMs < timeoutMs)) timeoutMs = timerWaitMs;
    if (timeoutMs == 0) return;
    pollfd fds[2] = {{ConnectionNumber(session_.display()), POLLIN, 0},
                     {signals_.readFd(), POLLIN, 0}};
    // Without a signal pipe the second entry is left out.
    const int count = signals_.readFd() >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
    // EINTR is an ordinary wake-up: the signal's byte is in the pipe and the next processMessages
    // reads it.
    if (ready < 0 && errno != EINTR) std::perror("orbelia: poll");
  }

  X11Session& session_;
  SignalPipe signals_;
  std::string title_;
  bool showMainForm_ = true;
  bool terminated_ = false;
  Form* mainForm_ = nullptr;
  X11Form* mainX11Form_ = nullptr;
};

// An abstract-namespace socket name: the kernel frees it when the process ends, however.
class SocketMutex final : public NamedMutex {
 public:
  explicit SocketMutex(FileDescriptor socket) : socket_(std::move(socket)) {}

 private:
  // Never listened on or read; holding it bound is the lock, and destroying this object gives the
  // name up.
  FileDescriptor socket_;
};

class X11Os final : public OsServices {
 public:
  X11Os(X11Session& session, const X11Application& application)
      : session_(session), application_(application) {}

  std::vector<std::string> commandLineArguments() const override {
    return session_.options().arguments;
  }

  MutexResult createMutex(const std::string& name) override {
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // errno is copied into the result before the descriptor's destructor runs, since close could
    // change it.
    if (socket.get() < 0) return {nullptr, static_cast<std::uint32_t>(errno)};
    // Per user, as a Windows mutex lives in the user's session.
    const std::string abstractName = name + ":" + std::to_string(::getuid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(abstractName.size(), sizeof address.sun_path - 1);
    // sun_path[0] stays zero, which is what marks an abstract name, so the text starts at index 1
    // and is cut to the room left.
    std::memcpy(address.sun_path + 1, abstractName.data(), length);
    // The length counts exactly the bytes used, because in an abstract name trailing zeros would
    // be part of it. "abc:1000" gives the offset of sun_path plus 1 plus 8.
    const auto addressLength =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    // Fails with EADDRINUSE while another socket holds the name; the caller gets a null mutex and
    // that error code.
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), addressLength) != 0) {
      return {nullptr, static_cast<std::uint32_t>(errno)};
    }
    return {std::make_unique<SocketMutex>(std::move(socket)), 0};
  }

  void showCursor(bool show) override {
    if (session_.options().leaveCursorAlone) return;
    // A count rather than a flag, as on Windows: each hide needs its own show to cancel it.
    session_.changeCursorCount(show ? 1 : -1);
  }

  Point cursorPos() const override {
    if (session_.options().ignorePointer) return {};
    Window rootReturn = 0;
    Window childReturn = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(session_.display(), session_.root(), &rootReturn, &childReturn, &rootX, &rootY,
                  &windowX, &windowY, &buttons);
    return {rootX, rootY};
  }

  bool isWindow(WindowHandle window) const override {
    return windowExists(session_.display(), static_cast<Window>(window));
  }

  std::optional<Rect> windowRect(WindowHandle window) const override {
    Display* display = session_.display();
    XWindowAttributes attributes{};
    if (window == 0 || !XGetWindowAttributes(display, static_cast<Window>(window), &attributes)) {
      return std::nullopt;
    }
    int left = 0;
    int top = 0;
    Window child = 0;
    // The attributes place a window relative to its parent, so its inner corner (0, 0) is
    // translated to root coordinates instead. An 800x600 window found at 100, 50 gives {100, 50,
    // 900, 650}.
    XTranslateCoordinates(display, static_cast<Window>(window), session_.root(), 0, 0, &left,
                          &top, &child);
    return Rect{left, top, left + attributes.width, top + attributes.height};
  }

  // Windows' screensaver password services have no Linux counterpart: XScreenSaver locks
  // the screen itself, so verification and password change are skipped.
  std::string systemDirectory() const override { return {}; }
  std::unique_ptr<Library> loadLibrary(const std::string&) override { return nullptr; }
  bool callVerifyScreenSavePwd(void*, WindowHandle) override { return false; }
  void callPwdChangePassword(void*, const char*, WindowHandle) override {}

  std::uint32_t tickCountMs() const override {
    // The step through 64 bits makes the wrap defined, as converting a too large double straight
    // to 32 bits is not. At 4294968 seconds the count is 4294968000, which wraps to 704.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(monotonicSeconds() * 1000.0));
  }
  double highResSeconds() const override { return monotonicSeconds(); }

  void enterProgramDirectory() override {
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    // readlink adds no terminating zero, so the string is built from the returned length.
    std::string folder(path, static_cast<std::size_t>(length));
    const auto slash = folder.find_last_of('/');
    if (slash == std::string::npos) return;
    // Drops the program's name, keeping "/" itself when the program lies in the root:
    // "/opt/a/prog" gives "/opt/a", "/prog" gives "/".
    folder.resize(slash == 0 ? 1 : slash);
    if (::chdir(folder.c_str()) != 0) std::perror("orbelia: chdir");
  }

  void showMessage(const std::string& text) override {
    std::printf("%s: %s\n", application_.title().c_str(), text.c_str());
    // Output to a pipe or file is buffered, so without the flush the message could appear much
    // later.
    std::fflush(stdout);
  }

  std::unique_ptr<Timer> createTimer() override {
    return std::make_unique<X11Timer>(session_.timers());
  }

 private:
  X11Session& session_;
  const X11Application& application_;
};

// The previous X error handler comes back when this goes.
class ErrorHandlerScope {
 public:
  ErrorHandlerScope() : previous_(XSetErrorHandler(onXError)) {}
  ~ErrorHandlerScope() { XSetErrorHandler(previous_); }
  ErrorHandlerScope(const ErrorHandlerScope&) = delete;
  ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

 private:
  int (*previous_)(Display*, XErrorEvent*);
};

class X11BackendImpl final : public X11Backend {
 public:
  X11BackendImpl(DisplayConnection display, X11Options options, std::string settingsDirectory)
      : session_(std::move(display), std::move(options)),
        application_(session_),
        os_(session_, application_),
        settings_(std::move(settingsDirectory)),
        platform_{application_, os_, settings_,
                  [this] { return std::unique_ptr<Form>(std::make_unique<X11Form>(session_)); }} {}

  Platform& platform() override { return platform_; }
  X11Session& session() { return session_; }

 private:
  // Declaration order matters: the handler is in place before the session is built and is removed
  // only after everything below is gone. Each later member is built from those above it.
  ErrorHandlerScope errorHandler_;
  X11Session session_;
  X11Application application_;
  X11Os os_;
  SettingsFileStore settings_;
  Platform platform_;
};

}  // namespace

std::unique_ptr<X11Backend> X11Backend::open(X11Options options, std::string& error) {
  // Null makes XOpenDisplay use $DISPLAY. The pointer reaches into options, so it must not be used
  // once options has been moved.
  const char* name = options.displayName.empty() ? nullptr : options.displayName.c_str();
  DisplayConnection display(XOpenDisplay(name));
  if (!display.get()) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    error = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
    return nullptr;
  }
  // Worked out before options is moved into the backend.
  std::string settingsDirectory =
      options.settingsDirectory.empty() ? defaultSettingsDirectory() : options.settingsDirectory;
  auto backend = std::make_unique<X11BackendImpl>(std::move(display), std::move(options),
                                                  std::move(settingsDirectory));
  X11Session& session = backend->session();
  // Checked only now because the session supplies the target and the backend's error handler must
  // be installed: under Xlib's default handler, asking about a missing window would end the
  // process. Returning null here destroys the backend again.
  if (const Window target = session.embedTarget();
      target != 0 && !windowExists(session.display(), target)) {
    char text[64];
    std::snprintf(text, sizeof text, "window 0x%lx does not exist", target);
    error = text;
    return nullptr;
  }
  return backend;
}

}  // namespace orbelia::platform::x11
