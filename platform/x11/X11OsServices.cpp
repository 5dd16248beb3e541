// The X11 backend's OS services.
#include "platform/x11/X11OsServices.h"

#include <limits.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/x11/FileDescriptor.h"
#include "platform/x11/PowerSupply.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Timer.h"

namespace orbelia::platform::x11 {
namespace {

// An abstract-namespace socket name: the kernel frees it when the process ends, however.
class SocketMutex final : public NamedMutex {
 public:
  explicit SocketMutex(FileDescriptor socket) : socket_(std::move(socket)) {}

 private:
  FileDescriptor socket_;
};

}  // namespace

X11OsServices::X11OsServices(X11Session& session, const X11Application& application)
    : session_(session), application_(application), originSeconds_(monotonicSeconds()) {}

std::vector<std::string> X11OsServices::commandLineArguments() const {
  return session_.options().arguments;
}

MutexResult X11OsServices::createMutex(const std::string& name) {
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return {nullptr, static_cast<std::uint32_t>(errno)};
  // Per user and X display, as a Windows mutex lives in one user's session on one desk.
  const std::string abstractName =
      name + ":" + std::to_string(::getuid()) + "@" + DisplayString(session_.display());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::min(abstractName.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, abstractName.data(), length);
  const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), addressLength) != 0) {
    return {nullptr, static_cast<std::uint32_t>(errno)};
  }
  return {std::make_unique<SocketMutex>(std::move(socket)), 0};
}

void X11OsServices::showCursor(bool show) {
  if (session_.options().leaveCursorAlone) return;
  session_.changeCursorCount(show ? 1 : -1);
}

Point X11OsServices::cursorPos() const {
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

std::vector<Monitor> X11OsServices::monitors() const {
  return queryMonitors(session_.display(), session_.screen());
}

bool X11OsServices::isWindow(WindowHandle window) const {
  return windowExists(session_.display(), static_cast<Window>(window));
}

std::optional<Rect> X11OsServices::windowRect(WindowHandle window) const {
  Display* display = session_.display();
  XWindowAttributes attributes{};
  if (window == 0 || !XGetWindowAttributes(display, static_cast<Window>(window), &attributes)) {
    return std::nullopt;
  }
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(display, static_cast<Window>(window), session_.root(), 0, 0, &left, &top,
                        &child);
  return Rect{left, top, left + attributes.width, top + attributes.height};
}

// Milliseconds since boot, wrapping at 2^32 as Windows' tick count does.
std::uint32_t X11OsServices::tickCountMs() const {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(monotonicSeconds() * 1000.0));
}

// From the backend's start: a different origin from the tick count, as on Windows, so the
// two together still make a seed that differs from run to run.
double X11OsServices::highResSeconds() const { return monotonicSeconds() - originSeconds_; }

double X11OsServices::utcNowSeconds() const {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

void X11OsServices::enterProgramDirectory() {
  char path[PATH_MAX] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return;
  std::string folder(path, static_cast<std::size_t>(length));
  const auto slash = folder.find_last_of('/');
  if (slash == std::string::npos) return;
  folder.resize(slash == 0 ? 1 : slash);
  if (::chdir(folder.c_str()) != 0) std::perror("orbelia: chdir");
}

void X11OsServices::showMessage(const std::string& text) {
  std::printf("%s: %s\n", application_.title().c_str(), text.c_str());
  std::fflush(stdout);
}

// stderr: XScreenSaver keeps it in the session's log.
void X11OsServices::reportProblem(const std::string& text) {
  std::fprintf(stderr, "orbelia: %s\n", text.c_str());
}

std::unique_ptr<Timer> X11OsServices::createTimer() {
  return std::make_unique<X11Timer>(session_.timers());
}

std::string X11OsServices::formatLocalTimeNow() const {
  // The locale's own time of day; the entry has taken LC_TIME from the user's environment.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  char text[80];
  const std::size_t length = std::strftime(text, sizeof text, "%X", &local);
  return std::string(text, length);
}

PowerFacts X11OsServices::powerFacts() const {
  const char* root = std::getenv(kPowerSupplyRootVariable);
  return readPowerSupplies(root != nullptr && *root != '\0' ? root : kPowerSupplyRoot);
}

}  // namespace orbelia::platform::x11
