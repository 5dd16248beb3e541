// Process, folder and X display helpers for the Linux end-to-end tests.
#include "tests/e2e/linux/X11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Starts programs and watches what they put on an X display. ChildProcess merges the environment
// and hands over to spawnTied, which forks; execTied finishes the work in the child, and the
// wrapper then keeps the pid, the output files and the exit state. TestDisplay holds one Xlib
// connection, finds a program's window by pid and class name, and samples its pixels for the
// colour checks at the end. X errors from the whole process are counted in one shared record
// instead of ending it. watchNewWindows has to run before the program starts if
// waitForCreatedWindow is to see its window.
extern char** environ;

namespace orbelia::e2e {
namespace {

// Monotonic, so a change of the system's date cannot stretch or cut a timeout.
double nowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Works depth first, because rmdir removes only an empty folder. Errors are ignored: what cannot
// be removed stays.
void removeTree(const std::string& path) {
  if (DIR* folder = opendir(path.c_str())) {
    while (dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      // A symbolic link to a folder has the type DT_LNK, so the link itself is unlinked and its
      // target is not entered.
      if (entry->d_type == DT_DIR) {
        removeTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(folder);
  }
  rmdir(path.c_str());
}

// Turns the channel under `mask` into 0..255.
int channel(unsigned long pixel, unsigned long mask) {
  // With no bit set, the search for the lowest bit below would never find one.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // For the mask 0xF800 the shift is 11 and max is 31, so a field of 16 gives 16 * 255 / 31 = 131,
  // and a full field of 31 gives 255.
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

// A new empty file of its own, so that two children never write into one.
std::string uniqueFile(const std::string& folder, const std::string& stem) {
  // mkstemp writes the chosen name over the X's in place, so the string returned below is the real
  // path.
  std::string pattern = folder + "/" + stem + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed in " + folder);
  close(fd);
  return pattern;
}

XErrorsSeen gXErrors;

// Xlib's default handler ends the process on an error such as a window that has just vanished.
// With this one the failed call returns its failure status and the test goes on. Xlib ignores the
// value returned here.
extern "C" int recordXError(Display*, XErrorEvent* error) {
  ++gXErrors.count;
  gXErrors.lastCode = error->error_code;
  return 0;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execTied(pid_t parent, char* const* argv, char* const* envp, const char* out,
                           const char* err, int report) {
  // The tie outlives exec. The kernel sends the signal when the thread that forked ends, not only
  // when the whole process does.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);  // the parent ended before the tie was made
  const char* paths[2] = {out, err};
  bool ready = true;
  for (int fd = 1; fd <= 2 && ready; ++fd) {
    // Descriptor 1 takes the first path and 2 the second; an empty path sends that stream to
    // /dev/null.
    const char* path = paths[fd - 1][0] != '\0' ? paths[fd - 1] : "/dev/null";
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ready = file >= 0 && dup2(file, fd) >= 0;
    // If the test process runs with stdout or stderr closed, open may return the very descriptor
    // wanted; closing it then would lose the stream.
    if (file >= 0 && file != fd) close(file);
  }
  // Both forms look the program up in the PATH of the test process, even when envp carries another
  // one.
  if (ready && envp != nullptr) {
    execvpe(argv[0], argv, envp);
  } else if (ready) {
    execvp(argv[0], argv);
  }
  // Reached only when a stream could not be set up or exec failed, since a successful exec does
  // not return.
  const int code = errno;
  [[maybe_unused]] const ssize_t written = write(report, &code, sizeof code);
  // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers, which here are copies
  // of the parent's.
  _exit(127);
}

}  // namespace

// Returns only once the program is running or has failed to start, so a pid from here means exec
// succeeded. The caller must reap it. All strings and pointer arrays are built before fork,
// because the child may not allocate memory.
pid_t spawnTied(const std::vector<std::string>& argv, const std::vector<std::string>* environment,
                const std::string& stdoutPath, const std::string& stderrPath, std::string& error) {
  // exec wants writable char pointers, hence the copy. The pointers lead into these strings, so
  // the vector must not change once they are taken.
  std::vector<std::string> argvText = argv;
  std::vector<char*> argvPointers;
  for (auto& text : argvText) argvPointers.push_back(text.data());
  argvPointers.push_back(nullptr);
  // A null environment lets the child inherit the current one, while an empty vector starts it
  // with no variables at all.
  std::vector<std::string> envText = environment ? *environment : std::vector<std::string>{};
  std::vector<char*> envPointers;
  for (auto& text : envText) envPointers.push_back(text.data());
  envPointers.push_back(nullptr);
  // The child reports a failed exec through this pipe; a successful one closes it unwritten.
  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return -1;
  }
  // Taken before fork, so that the child can tell whether its parent has already been replaced.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    execTied(parent, argvPointers.data(), environment ? envPointers.data() : nullptr,
             stdoutPath.c_str(), stderrPath.c_str(), report[1]);
  }
  // While this process held a write end open, the read below would never reach the end of the pipe
  // after a successful exec.
  close(report[1]);
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(report[0]);
    return -1;
  }
  int code = 0;
  ssize_t n = 0;
  // Blocks until exec closes the pipe (n is 0) or the child sends its errno (n is the size of an
  // int). A signal that interrupts the read only repeats it.
  do {
    n = read(report[0], &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n > 0) {
    // The child exits right after its report; reaping it here leaves no zombie, as the caller gets
    // no pid.
    waitpid(pid, nullptr, 0);
    error = "cannot start " + argv.front() + ": " + std::strerror(code);
    return -1;
  }
  return pid;
}

void recordXErrors() { XSetErrorHandler(recordXError); }

XErrorsSeen xErrorsSeen() { return gXErrors; }

// Tests the condition before the clock, so it runs at least once even with a timeout of 0. The
// wait can overrun by one 50 ms pause plus the time the condition takes.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
  const double deadline = nowSeconds() + timeoutSeconds;
  for (;;) {
    if (condition()) return true;
    if (nowSeconds() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

ScratchFolder::ScratchFolder() {
  char pattern[] = "/tmp/orbelia-e2e-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() { removeTree(path_); }

// Nullopt means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// Sorted, because readdir promises no order. A folder that cannot be opened gives the same empty
// list as an empty one.
std::vector<std::string> listFolder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(path.c_str())) {
    while (dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
  }
  std::sort(names.begin(), names.end());
  return names;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment,
                           const std::string& outputFolder)
    : stdoutPath_(uniqueFile(outputFolder, "stdout")),
      stderrPath_(uniqueFile(outputFolder, "stderr")) {
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envText;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // Variables named in the map are left out here, and those with a value are added below. So a
    // map of A to "1" and B to nullopt gives A=1, no B, and the rest inherited.
    if (!environment.count(name)) envText.push_back(text);
  }
  for (const auto& [name, value] : environment) {
    if (value) envText.push_back(name + "=" + *value);
  }
  std::string error;
  pid_ = spawnTied(argvText, &envText, stdoutPath_, stderrPath_, error);
  // The destructor does not run after a throw from the constructor, which is fine for the process
  // because none was started.
  if (pid_ < 0) throw std::runtime_error(error);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !finished_) {
    // SIGKILL cannot be caught or ignored, so the blocking reap that follows comes to an end.
    kill(pid_, SIGKILL);
    reap(0);
  }
}

// The one place that collects the exit status. Once it has, the system may give the pid to another
// process, so finished_ keeps later calls from waiting on it or signalling it.
void ChildProcess::reap(int options) {
  if (finished_) return;
  int status = 0;
  // With WNOHANG the result is 0 while the child still runs; the state then stays as it was.
  if (waitpid(pid_, &status, options) != pid_) return;
  finished_ = true;
  signaled_ = WIFSIGNALED(status);
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::running() {
  reap(WNOHANG);
  return !finished_;
}

// Nullopt stands for two cases, still running at the deadline or ended by a signal; running()
// tells them apart. A timeout does not stop the child.
std::optional<int> ChildProcess::waitForExit(double timeoutSeconds) {
  waitUntil([this] { return !running(); }, timeoutSeconds);
  if (!finished_ || signaled_) return std::nullopt;
  return exitCode_;
}

void ChildProcess::signal(int number) const {
  if (!finished_) kill(pid_, number);
}

// Reads the file afresh on each call, so during the run it gives what has been written so far.
std::string ChildProcess::standardOutput() const { return readFile(stdoutPath_).value_or(""); }
std::string ChildProcess::standardError() const { return readFile(stderrPath_).value_or(""); }

TestDisplay::TestDisplay() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  recordXErrors();
}

TestDisplay::~TestDisplay() { XCloseDisplay(display_); }

int TestDisplay::screenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int TestDisplay::screenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

// In stacking order, bottom first. A window that is gone gives an empty list.
std::vector<Window> TestDisplay::children(Window window) const {
  Window rootReturn = 0, parentReturn = 0;
  Window* list = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display_, window, &rootReturn, &parentReturn, &list, &count) && list) {
    result.assign(list, list + count);
    XFree(list);
  }
  return result;
}

std::string TestDisplay::textProperty(Window window, const char* property) const {
  const Atom atom = XInternAtom(display_, property, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units, so up to 4096 bytes are read.
  if (XGetWindowProperty(display_, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

std::vector<std::string> TestDisplay::atomListProperty(Window window, const char* property) const {
  const Atom atom = XInternAtom(display_, property, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(display_, window, atom, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit Linux, which is why they
    // can be read as Atom.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (char* name = XGetAtomName(display_, atoms[i])) {
        names.emplace_back(name);
        XFree(name);
      }
    }
    XFree(data);
  }
  return names;
}

long TestDisplay::cardinalProperty(Window window, const char* property) const {
  const Atom atom = XInternAtom(display_, property, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(display_, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Read as a long for the same reason as the atoms above. A missing property, or one of another
    // type or format, leaves -1.
    if (count == 1 && format == 32) value = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return value;
}

bool TestDisplay::isProgramWindow(Window window, pid_t pid) const {
  // A window without the property yields -1, which matches no real process.
  if (cardinalProperty(window, "_NET_WM_PID") != pid) return false;
  XClassHint hint{};
  if (!XGetClassHint(display_, window, &hint)) return false;
  const bool ours = hint.res_name && std::strcmp(hint.res_name, "orbelia") == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return ours;
}

// Searches the whole tree, since a window manager may put a program's window inside a frame of its
// own. Children are pushed bottom first and popped from the back, so the topmost is looked at
// first.
Window TestDisplay::findWindow(pid_t pid) const {
  std::vector<Window> pending{root()};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    if (isProgramWindow(window, pid)) return window;
    for (Window child : children(window)) pending.push_back(child);
  }
  return 0;
}

void TestDisplay::watchNewWindows() {
  XSelectInput(display_, root(), SubstructureNotifyMask);
  // Waits until the server has handled the selection, so a window created after this returns is
  // reported. Only direct children of the root are covered.
  XSync(display_, False);
}

Window TestDisplay::waitForCreatedWindow(pid_t pid, double timeoutSeconds,
                                         std::string* titleAtCreation) {
  // Windows created since watching began; the program may not have labelled one yet when
  // it is first seen, so each is looked at again until it is labelled. It names its window
  // before it labels it, and changes the name only a second after showing it.
  std::vector<Window> created;
  const double deadline = nowSeconds() + timeoutSeconds;
  while (nowSeconds() < deadline) {
    // XPending sends buffered requests and reads what has arrived without blocking, so XNextEvent
    // has an event ready.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == CreateNotify) created.push_back(event.xcreatewindow.window);
    }
    for (Window window : created) {
      if (!isProgramWindow(window, pid)) continue;
      if (titleAtCreation) *titleAtCreation = textProperty(window, "WM_NAME");
      return window;
    }
    // Sleeps until the server sends something, but at most 20 ms, because a window becoming
    // labelled brings no event here.
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, 20);
  }
  return 0;
}

// The position is relative to the parent window, which may be a frame; the colour readers
// translate to root coordinates instead. Viewable means that all ancestors are mapped too.
std::optional<WindowGeometry> TestDisplay::geometry(Window window) const {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  return WindowGeometry{attributes.x, attributes.y, attributes.width, attributes.height,
                        attributes.map_state == IsViewable};
}

std::vector<Rgb> TestDisplay::gridColours(Window window) const {
  constexpr int kGrid = 8;
  const auto size = geometry(window);
  int rootX = 0, rootY = 0;
  Window child = 0;
  if (!size || !size->viewable ||
      !XTranslateCoordinates(display_, window, root(), 0, 0, &rootX, &rootY, &child)) {
    return {};
  }
  // Read from the root: what the screen shows there, whatever the window's visual.
  XImage* image = XGetImage(display_, root(), rootX, rootY, static_cast<unsigned>(size->width),
                            static_cast<unsigned>(size->height), AllPlanes, ZPixmap);
  // XGetImage fails when the rectangle reaches beyond the root window, so a window partly off the
  // screen gives no colours.
  if (!image) return {};
  const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  std::vector<Rgb> colours;
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      // Samples the centres of an 8 by 8 grid. For a width of 800 the columns fall at 50, 150 and
      // so on up to 750, away from the edges.
      const int x = (2 * column + 1) * size->width / (2 * kGrid);
      const int y = (2 * row + 1) * size->height / (2 * kGrid);
      const unsigned long value = XGetPixel(image, x, y);
      colours.push_back({channel(value, visual->red_mask), channel(value, visual->green_mask),
                         channel(value, visual->blue_mask)});
    }
  }
  XDestroyImage(image);
  return colours;
}

// Every pixel, row by row: the one at (column, row) has the index row * width + column. x and y
// count from the window's own corner.
std::vector<Rgb> TestDisplay::regionColours(Window window, int x, int y, int width,
                                            int height) const {
  int rootX = 0, rootY = 0;
  Window child = 0;
  if (width <= 0 || height <= 0 ||
      !XTranslateCoordinates(display_, window, root(), x, y, &rootX, &rootY, &child)) {
    return {};
  }
  XImage* image = XGetImage(display_, root(), rootX, rootY, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return {};
  const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  std::vector<Rgb> colours;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long value = XGetPixel(image, column, row);
      colours.push_back({channel(value, visual->red_mask), channel(value, visual->green_mask),
                         channel(value, visual->blue_mask)});
    }
  }
  XDestroyImage(image);
  return colours;
}

// A cursor image whose pixels are all fully transparent counts as hidden; a single pixel with some
// alpha makes it visible.
bool TestDisplay::pointerVisible() const {
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  if (!image) return false;
  bool visible = false;
  const std::size_t count = std::size_t(image->width) * image->height;
  // ARGB, alpha in the top byte.
  for (std::size_t i = 0; i < count && !visible; ++i) visible = (image->pixels[i] >> 24) != 0;
  XFree(image);
  return visible;
}

Window TestDisplay::createHostWindow(int width, int height) {
  XSetWindowAttributes attributes{};
  // The window manager leaves such a window alone, so it gets no frame and keeps the place and
  // size asked for.
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display_, DefaultScreen(display_));
  const Window window = XCreateWindow(
      display_, root(), 40, 40, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, window);
  // Makes the window exist on the server before its id is handed to another program.
  XSync(display_, False);
  return window;
}

void TestDisplay::resizeWindow(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void TestDisplay::destroyWindow(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void TestDisplay::movePointer(int x, int y) {
  // With no source window the move is unconditional, and x and y are root coordinates.
  XWarpPointer(display_, None, root(), 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

// Sends the message a window manager sends when the user closes a window, so the program can shut
// down by its own path.
void TestDisplay::requestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

// Blue must be at least 40 and three times each other channel: (10, 12, 40) passes, as 30 and 36
// do not exceed 40, but (14, 12, 40) fails with 42.
bool isSkyBlue(const Rgb& colour) {
  return colour.blue >= 40 && colour.red * 3 <= colour.blue && colour.green * 3 <= colour.blue;
}

bool showsTheSky(const std::vector<Rgb>& colours) {
  const auto sky = std::count_if(colours.begin(), colours.end(), isSkyBlue);
  // At least half must be sky, 32 of the 64 grid colours. The check for empty matters because 0 >=
  // 0 would otherwise count as sky.
  return !colours.empty() && 2 * sky >= static_cast<long>(colours.size());
}

int countWhitish(const std::vector<Rgb>& colours) {
  return static_cast<int>(std::count_if(colours.begin(), colours.end(), [](const Rgb& colour) {
    return colour.red >= 180 && colour.green >= 180 && colour.blue >= 180;
  }));
}

}  // namespace orbelia::e2e
