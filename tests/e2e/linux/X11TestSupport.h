// Helpers for the Linux program's end-to-end tests: a child process that is always reaped and
// never outlives the test, a scratch folder, and a connection to the test display to find
// windows and read pixels that survives a window's going meanwhile.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orbelia::e2e {

// Waits until `condition` holds or `timeoutSeconds` pass; answers whether it held.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds);

// Starts a program tied to this process: should the test process end without ending it (killed,
// or ended by exit() inside a library), the program gets SIGTERM, so no run leaves one behind.
// `environment` replaces this process's when given; output goes to the files named, or to
// /dev/null for "". The process id, or -1 with `error` set when it cannot start.
pid_t spawnTied(const std::vector<std::string>& argv, const std::vector<std::string>* environment,
                const std::string& stdoutPath, const std::string& stderrPath, std::string& error);

// X errors on the test process's connections (a request about a window that went meanwhile, as
// the program's windows do when it ends) are counted instead of ending the process, which is
// what Xlib does by default. TestDisplay installs this; installing it again changes nothing.
void recordXErrors();
struct XErrorsSeen {
  int count = 0;
  int lastCode = 0;  // BadWindow, BadDrawable, ...
};
XErrorsSeen xErrorsSeen();

// A folder under /tmp removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::optional<std::string> readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
std::vector<std::string> listFolder(const std::string& path);

// A started program. It is killed and reaped when this goes, so no test leaves a process.
class ChildProcess {
 public:
  // `program` is found on PATH unless it has a slash. `environment` entries replace or add
  // variables; a value of nullopt removes one.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::map<std::string, std::optional<std::string>>& environment,
               const std::string& outputFolder);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code once it has exited by itself within the time; nullopt while it runs or
  // when a signal killed it.
  std::optional<int> waitForExit(double timeoutSeconds);
  bool exitedBySignal() const { return signaled_; }
  void signal(int number) const;
  std::string standardOutput() const;
  std::string standardError() const;

 private:
  void reap(int options);

  pid_t pid_ = -1;
  bool finished_ = false;
  bool signaled_ = false;
  int exitCode_ = -1;
  std::string stdoutPath_;
  std::string stderrPath_;
};

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

struct WindowGeometry {
  int x = 0, y = 0;  // relative to the parent
  int width = 0, height = 0;
  bool viewable = false;
};

// The test's own connection to $DISPLAY.
class TestDisplay {
 public:
  TestDisplay();
  ~TestDisplay();
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  Display* get() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  int screenWidth() const;
  int screenHeight() const;

  // Whether the pointer currently shows a shape with any visible pixel.
  bool pointerVisible() const;

  // The program's top-level window: WM_CLASS "orbelia" and _NET_WM_PID `pid`; 0 if none.
  Window findWindow(pid_t pid) const;
  // From now on, reports the creation of every window on the screen.
  void watchNewWindows();
  // Waits for the creation of the program's top-level window; `titleAtCreation` gets its
  // WM_NAME as it stood then, before the program could change it.
  Window waitForCreatedWindow(pid_t pid, double timeoutSeconds, std::string* titleAtCreation);
  std::vector<Window> children(Window window) const;
  std::optional<WindowGeometry> geometry(Window window) const;
  std::string textProperty(Window window, const char* property) const;
  long cardinalProperty(Window window, const char* property) const;  // -1 when missing
  std::vector<std::string> atomListProperty(Window window, const char* property) const;
  // The colours shown at an 8 x 8 grid of points spread over the window, read back from the
  // screen; empty when the window cannot be read.
  std::vector<Rgb> gridColours(Window window) const;
  // Every pixel of a rectangle of the window (window coordinates), row by row, as the screen
  // shows it; empty when it cannot be read.
  std::vector<Rgb> regionColours(Window window, int x, int y, int width, int height) const;

  // A window for the program to draw in: override-redirect, so no window manager moves it.
  Window createHostWindow(int width, int height);
  void resizeWindow(Window window, int width, int height);
  void destroyWindow(Window window);
  void movePointer(int x, int y);
  // What a window manager's close button sends: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void requestClose(Window window);

 private:
  bool isProgramWindow(Window window, pid_t pid) const;

  Display* display_;
};

// The sky's dark blue: blue clearly over red and green, and not black.
bool isSkyBlue(const Rgb& colour);
// Whether most of the window shows the sky (bodies, stars and the HUD cover the rest).
bool showsTheSky(const std::vector<Rgb>& colours);
// How many pixels are near white, as the HUD's letters are.
int countWhitish(const std::vector<Rgb>& colours);

}  // namespace orbelia::e2e
